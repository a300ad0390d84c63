#include "common/utf16_case.h"

// The mapping comes from ICU, which carries the Unicode Character Database
// of its version; a table of our own would have to be kept in step with
// every Unicode release by hand.
#include <unicode/uchar.h>

namespace {

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The code point starting at text[i]; advances i past it.
char32_t NextPoint(std::u16string_view text, size_t& i)
{
    char16_t unit = text[i++];
    if (IsHighSurrogate(unit) && i < text.size() && IsLowSurrogate(text[i])) {
        char16_t low = text[i++];
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
    }
    return unit;
}

} // namespace

char32_t SimpleLowerCase(char32_t c)
{
    if (c > 0x10FFFF)
        return c;
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
}

int CompareNoCase(std::u16string_view a, std::u16string_view b)
{
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x = SimpleLowerCase(NextPoint(a, i));
        char32_t y = SimpleLowerCase(NextPoint(b, j));
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}
