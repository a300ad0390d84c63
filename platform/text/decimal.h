// Strict parsing of decimal numbers written by the system itself or by a
// test script, where anything but plain digits is a fault to refuse.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plat {

// The value of text made of decimal digits only (no sign, no spaces, no
// other characters, at least one digit), when it is at most max.
std::optional<uint32_t> ParsePlainDecimal(std::string_view text, uint32_t max);

} // namespace plat
