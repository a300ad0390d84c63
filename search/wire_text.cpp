/*
 * Converts between UTF-16 text and its NUL-terminated wire bytes; decoding a whole piece builds on
 * the scan that also reads texts inside larger blocks.
 */
#include "search/wire_text.h"

#include "common/little_endian.h"
#include "notes/datum_records.h"

Piece EncodeWireText(std::u16string_view text)
{
    return TextToStoredBytes(text.substr(0, text.find(u'\0')));
}

std::optional<std::u16string> DecodeWireText(std::span<const uint8_t> bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return std::nullopt;
    std::optional<std::u16string> text = WireTextAt(bytes, 0);
    // The scan stops at the first NUL, so 6 bytes holding 'a', NUL, NUL give 2 * (1 + 1) = 4 and
    // are refused.
    if (!text || 2 * (text->size() + 1) != bytes.size())
        return std::nullopt;
    return text;
}

std::optional<std::u16string> WireTextAt(std::span<const uint8_t> block, uint32_t offset)
{
    std::u16string text;
    for (size_t at = offset; at + 2 <= block.size(); at += 2) {
        char16_t unit = static_cast<char16_t>(LoadLe16(block.data() + at));
        if (unit == 0)
            return text;
        text += unit;
    }
    return std::nullopt;
}
