// Comparison of UTF-16 texts without regard to letter case, for every
// script: letters compare by their Unicode simple lower-case mapping (one
// code point to one code point, as the Unicode Character Database gives it),
// so "LÜ" equals "lü", "Ǘ" equals "ǘ" and "ＡＢ" equals "ａｂ". Surrogate pairs
// are compared as the code point they encode; an unpaired surrogate compares
// as its own value.
#pragma once

#include <string_view>

// The simple lower-case form of one code point; the point itself when it has
// none (or is not a code point).
char32_t SimpleLowerCase(char32_t c);

// Negative, 0 or positive, as the code point sequences of the two texts
// compare after each point is lower-cased.
int CompareNoCase(std::u16string_view a, std::u16string_view b);

inline bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    return CompareNoCase(a, b) == 0;
}
