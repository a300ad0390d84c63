// Little-endian fields of the BMP and DIB structures, read from and
// appended to byte buffers field by field.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

inline std::uint16_t LoadLe16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

inline std::uint32_t LoadLe32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

inline void AppendLe16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

inline void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    AppendLe16(out, v & 0xFFFF);
    AppendLe16(out, v >> 16);
}

} // namespace plat
