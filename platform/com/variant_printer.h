// Readable variants in test failure messages (GoogleTest finds PrintTo by
// argument-dependent lookup).
#pragma once

#include "platform/com/variant.h"

#include <ostream>

namespace plat {

inline void PrintTo(const Variant& value, std::ostream* os)
{
    *os << "vt " << value.Vt();
    if (value.Vt() == VT_BSTR) {
        *os << " \"";
        for (char16_t c : value.BstrValue().View()) {
            if (c >= 0x20 && c < 0x7F)
                *os << static_cast<char>(c);
            else
                *os << "\\u" << std::hex << static_cast<unsigned>(c) << std::dec;
        }
        *os << "\"";
    } else if (std::optional<double> number = value.ToR8()) {
        *os << " " << *number;
    }
}

} // namespace plat
