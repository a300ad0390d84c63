// The description of a device-independent bitmap as the platform's BMP
// files and DIB calls carry it: the 40-byte info header and the colour
// table. Rows of DIB bits are padded to 4 bytes; a positive height means the
// rows are stored bottom-up, a negative one top-down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace plat {

struct RgbQuad {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

struct BitmapInfoHeader {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

struct BitmapInfo {
    BitmapInfoHeader bmiHeader;
    std::vector<RgbQuad> bmiColors;
};

// Bytes per row of DIB bits: padded to a multiple of 4.
constexpr std::int64_t DibRowBytes(std::int64_t width, int bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}

// Number of colour-table entries a header implies: biClrUsed when set,
// else 2^bitCount for 1, 4 and 8 bits, else 0.
std::uint32_t DibColorCount(const BitmapInfoHeader& header);

// Reads an info header and its colour table from a packed BITMAPINFO (as it
// follows the 14-byte file header of a BMP file), checking every size
// against the bytes given. Accepts headers of 40, 108 and 124 bytes,
// uncompressed, of 1, 4, 8, 24 or 32 bits per pixel.
// consumed (when given) receives the bytes the header and table take.
std::optional<BitmapInfo> ParseBitmapInfo(std::span<const std::uint8_t> bytes, std::size_t* consumed = nullptr);

// The largest bitmap the drawing layer makes: each side at most this many
// pixels and the pixel bytes at most kMaxBitmapBytes.
constexpr int kMaxBitmapSide = 65536;
constexpr std::int64_t kMaxBitmapBytes = std::int64_t(1) << 30;

// Checks a DIB description: supported depth, no compression, sides within
// bounds, a colour table no longer than the depth allows.
bool IsSupportedDib(const BitmapInfoHeader& header);

} // namespace plat
