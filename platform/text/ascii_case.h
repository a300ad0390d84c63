// Case folding of ASCII letters only. Names in the registry store, in
// settings files and in paths match "ignoring case" the way the original
// platform's ANSI comparisons did for the names this system uses, which are
// all ASCII; other characters compare as they are.
#pragma once

#include <string>
#include <string_view>

namespace plat {

constexpr char AsciiToLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char16_t AsciiToLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

constexpr char AsciiToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char16_t AsciiToUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

std::string AsciiLowered(std::string_view text);
std::u16string AsciiLowered(std::u16string_view text);

// Negative, 0 or positive, as the ordinal comparison of the lowered texts.
int CompareAsciiNoCase(std::string_view a, std::string_view b);
int CompareAsciiNoCase(std::u16string_view a, std::u16string_view b);

bool EqualsAsciiNoCase(std::string_view a, std::string_view b);
bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b);

} // namespace plat
