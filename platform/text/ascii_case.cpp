/*
 * Implements ASCII case folding and comparison once, as templates, and exposes them for narrow and
 * UTF-16 text. Units are folded one at a time and independently of the locale, so lengths never
 * change; the equality functions rely on that to reject texts of different size before comparing.
 */
#include "platform/text/ascii_case.h"

namespace plat {

namespace {

template<typename Char>
std::basic_string<Char> Lowered(std::basic_string_view<Char> text)
{
    std::basic_string<Char> result(text);
    for (Char& c : result)
        c = AsciiToLower(c);
    return result;
}

// Unsigned is given by the caller because char may be signed, whereas char16_t is already
// unsigned.
template<typename Char, typename Unsigned>
int Compare(std::basic_string_view<Char> a, std::basic_string_view<Char> b)
{
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        // Compare as unsigned units so that bytes above 0x7F (UTF-8 lead
        // bytes) order after ASCII, as they do in the ordinal comparison.
        auto x = static_cast<Unsigned>(AsciiToLower(a[i]));
        auto y = static_cast<Unsigned>(AsciiToLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With the shared part equal, the shorter text comes first: "ab" against "ABC" ties over two
    // units and gives -1.
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

std::string AsciiLowered(std::string_view text) { return Lowered(text); }
std::u16string AsciiLowered(std::u16string_view text) { return Lowered(text); }

int CompareAsciiNoCase(std::string_view a, std::string_view b) { return Compare<char, unsigned char>(a, b); }
int CompareAsciiNoCase(std::u16string_view a, std::u16string_view b) { return Compare<char16_t, char16_t>(a, b); }

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareAsciiNoCase(a, b) == 0; }
bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b) { return a.size() == b.size() && CompareAsciiNoCase(a, b) == 0; }

} // namespace plat
