// Spaces and tabs around text that the system reads from files and
// automation values, where they carry no meaning.
#pragma once

#include <string_view>

namespace plat {

constexpr bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The text without the spaces and tabs at either end.
constexpr std::u16string_view TrimBlanks(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace plat
