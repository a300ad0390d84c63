/*
 * Shortens UTF-16 text without splitting a surrogate pair and spells it as hex digits; a path is
 * cut before the conversion, so its limit counts units, not digits.
 */
#include "controls/catalog/model/catalog_text.h"

namespace {

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

std::u16string CutUnits(std::u16string_view text, size_t limit)
{
    if (text.size() <= limit)
        return std::u16string(text);
    size_t keep = limit;
    // A limit of 0 leaves no last unit to look at.
    if (keep > 0 && IsHighSurrogate(text[keep - 1]))
        --keep;
    return std::u16string(text.substr(0, keep));
}

std::u16string HexText(std::u16string_view text)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string hex;
    hex.reserve(4 * text.size());
    for (char16_t unit : text) {
        for (int shift = 12; shift >= 0; shift -= 4)
            hex.push_back(kDigits[(unit >> shift) & 0xF]);
    }
    return hex;
}

std::u16string BuildPathText(std::u16string_view path)
{
    if (path.size() <= kCatalogPathLimit)
        return HexText(path);
    // The dots are converted too, each giving 002e.
    return HexText(CutUnits(path, kCatalogPathLimit) + u"...");
}
