// The decimal integers that dialogs read from their controls: blanks
// (spaces, tabs) around the number are allowed, one sign, ASCII digits,
// nothing else.
#pragma once

#include <optional>
#include <string_view>

namespace plat {

// No value for anything else, or beyond 18 digits.
std::optional<long long> ParseIntegerText(std::u16string_view text);

} // namespace plat
