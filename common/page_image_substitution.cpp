/*
 * Restores page image bytes through the current format's lookup table, either in place or on a
 * copy.
 */
#include "common/page_image_substitution.h"

#include "common/format_keys.h"

void UndoPageImageSubstitution(uint8_t* bytes, size_t count)
{
    const auto& table = CurrentFormatKeys().pageImageSubstitution;
    // Each byte is mapped independently, so a buffer can be handled in pieces.
    for (size_t i = 0; i < count; ++i)
        bytes[i] = table[bytes[i]];
}

std::vector<uint8_t> UndoPageImageSubstitutionCopy(const uint8_t* bytes, size_t count)
{
    std::vector<uint8_t> plain(bytes, bytes + count);
    UndoPageImageSubstitution(plain.data(), plain.size());
    return plain;
}
