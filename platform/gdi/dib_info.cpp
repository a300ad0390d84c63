/*
 * Reads a packed bitmap description from raw bytes into a BitmapInfo. ParseBitmapInfo loads the
 * header fields, has IsSupportedDib judge them, and only then asks DibColorCount how long the
 * colour table is. That order limits the table to 256 entries before memory is set aside for it.
 */
#include "platform/gdi/dib_info.h"

#include "platform/gdi/le_bytes.h"

#include <cstdlib>

namespace plat {


std::uint32_t DibColorCount(const BitmapInfoHeader& header)
{
    // A 24 or 32 bit header may name colours here too; their entries still take up bytes between
    // header and pixels.
    if (header.biClrUsed != 0)
        return header.biClrUsed;
    if (header.biBitCount <= 8)
        return 1u << header.biBitCount;
    return 0;
}

bool IsSupportedDib(const BitmapInfoHeader& h)
{
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    if (h.biCompression != 0u || h.biPlanes != 1)
        return false;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
        return false;
    std::int64_t height = std::llabs(std::int64_t(h.biHeight));
    if (h.biWidth > kMaxBitmapSide || height > kMaxBitmapSide)
        return false;
    // The product is 64-bit: 65536 by 65536 at 32 bits is 2^34 bytes and is refused, while at 1
    // bit it is 2^29 and passes.
    if (DibRowBytes(h.biWidth, h.biBitCount) * height > kMaxBitmapBytes)
        return false;
    if (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount))
        return false;
    if (h.biBitCount > 8 && h.biClrUsed > 256)
        return false;
    return true;
}

std::optional<BitmapInfo> ParseBitmapInfo(std::span<const std::uint8_t> bytes, std::size_t* consumed)
{
    if (bytes.size() < 40)
        return std::nullopt;
    BitmapInfo info;
    BitmapInfoHeader& h = info.bmiHeader;
    const std::uint8_t* p = bytes.data();
    h.biSize = LoadLe32(p);
    if (h.biSize != 40 && h.biSize != 108 && h.biSize != 124)
        return std::nullopt;
    if (bytes.size() < h.biSize)
        return std::nullopt;
    h.biWidth = std::int32_t(LoadLe32(p + 4));
    h.biHeight = std::int32_t(LoadLe32(p + 8));
    h.biPlanes = LoadLe16(p + 12);
    h.biBitCount = LoadLe16(p + 14);
    h.biCompression = LoadLe32(p + 16);
    h.biSizeImage = LoadLe32(p + 20);
    h.biXPelsPerMeter = std::int32_t(LoadLe32(p + 24));
    h.biYPelsPerMeter = std::int32_t(LoadLe32(p + 28));
    h.biClrUsed = LoadLe32(p + 32);
    h.biClrImportant = LoadLe32(p + 36);
    if (!IsSupportedDib(h))
        return std::nullopt;
    std::uint32_t colors = DibColorCount(h);
    std::size_t tableBytes = std::size_t(colors) * 4;
    // biSize is already known to fit, so this unsigned subtraction cannot wrap.
    if (bytes.size() - h.biSize < tableBytes)
        return std::nullopt;
    const std::uint8_t* table = p + h.biSize;
    info.bmiColors.resize(colors);
    for (std::uint32_t i = 0; i < colors; ++i)
        info.bmiColors[i] = RgbQuad { table[4 * i], table[4 * i + 1], table[4 * i + 2], 0 };
    // Uses the size as read, before biSize becomes 40. An 8-bit picture with a 40-byte header and
    // biClrUsed 0 gives 40 + 1024 = 1064.
    if (consumed)
        *consumed = h.biSize + tableBytes;
    // The header is now self-contained: a 40-byte header followed by the table.
    h.biSize = 40;
    return info;
}

} // namespace plat
