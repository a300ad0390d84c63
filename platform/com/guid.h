// 128-bit class, interface, library and category identifiers, in their text
// form "{8856F961-340A-11D0-A96B-00C04FD705A2}" as the registry holds them.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    // Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", hex digits in either
    // case; the braces are required. Anything else gives no value.
    static std::optional<Guid> Parse(std::u16string_view text);
    static std::optional<Guid> Parse(std::string_view text);

    // Braced, upper-case hex digits: the form registration writes.
    std::u16string ToString() const;

    bool IsNull() const { return *this == Guid{}; }

    auto operator<=>(const Guid&) const = default;
};

// A Guid from a literal known to be well formed (class tables in code); an
// ill-formed literal gives the null Guid, which no registration accepts.
Guid GuidFromLiteral(std::string_view text);

} // namespace plat
