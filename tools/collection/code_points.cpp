/*
 * Turns UTF-8 into whole code points, narrows code points to single UTF-16 units and formats one
 * as text; a conversion that fails returns nothing, not a partial result.
 */
#include "tools/collection/code_points.h"

#include "platform/text/utf_conversion.h"

#include <cstdio>

std::optional<std::u32string> Utf8ToCodePoints(std::string_view text)
{
    if (!plat::IsWellFormedUtf8(text))
        return std::nullopt;
    std::u16string units = plat::Utf8ToUtf16(text);
    std::u32string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t unit = units[i];
        // Well-formed input pairs every surrogate.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
            // Each half carries 10 bits: D840 DC0B gives 0x40 and 0x0B, so 0x10000 + 0x10000 +
            // 0x0B = 0x2000B.
            char32_t high = unit - 0xD800u;
            char32_t low = units[++i] - 0xDC00u;
            out.push_back(0x10000 + (high << 10) + low);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

std::optional<std::u16string> CodePointsToBmp(std::u32string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Surrogates fit in 16 bits but are no characters by themselves, so they are refused too.
        if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        out.push_back(static_cast<char16_t>(c));
    }
    return out;
}

std::string CodePointName(char32_t character)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}
