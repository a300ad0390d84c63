/*
 * Packs a 24-bit picture and its 1-bit mask into the bytes of an icon file with one image.
 * EncodeIcon checks both bitmaps, has each encoded as a BMP, strips those headers with PixelRows,
 * and writes its own directory and info header before the rows. The Put helpers append in file
 * order, so the sequence of calls is the file layout.
 */
#include "tools/skins/icon_file.h"

#include "platform/gdi/bmp_file.h"

#include <cstddef>

namespace skins {

namespace {

constexpr std::size_t kInfoHeaderBytes = 40;
// A 6-byte directory header plus one 16-byte entry, so the image starts at byte 22.
constexpr std::size_t kDirectoryBytes = 6 + 16;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Reads least significant byte first; the caller must make sure that at + 3 is inside the vector.
std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16
        | std::uint32_t(bytes[at + 3]) << 24;
}

// The pixel rows of an encoded BMP file (after its headers and table).
std::vector<std::uint8_t> PixelRows(const std::vector<std::uint8_t>& bmp)
{
    // Bytes 10 to 13 of a BMP file give the pixel offset, which steps over a colour table of
    // whatever length.
    std::size_t offset = Get32(bmp, 10);
    return { bmp.begin() + std::ptrdiff_t(offset), bmp.end() };
}

} // namespace

std::vector<std::uint8_t> EncodeIcon(const plat::Bitmap& picture, const plat::Bitmap& mask)
{
    const plat::BitmapSurface* p = picture.Surface();
    const plat::BitmapSurface* m = mask.Surface();
    if (!p || !m || p->BitsPerPixel() != 24 || m->BitsPerPixel() != 1 || p->Width() != m->Width()
        || p->Height() != m->Height() || p->Width() > 256 || p->Height() > 256)
        return {};
    std::vector<std::uint8_t> colour = PixelRows(plat::EncodeBmp(picture));
    std::vector<std::uint8_t> transparency = PixelRows(plat::EncodeBmp(mask));
    std::uint32_t imageBytes = std::uint32_t(kInfoHeaderBytes + colour.size() + transparency.size());
    int w = p->Width();
    int h = p->Height();

    std::vector<std::uint8_t> out;
    Put16(out, 0);   // reserved
    Put16(out, 1);   // icon
    Put16(out, 1);   // one image
    // One byte cannot hold 256, so the format stores that side as 0.
    out.push_back(std::uint8_t(w == 256 ? 0 : w));
    out.push_back(std::uint8_t(h == 256 ? 0 : h));
    out.push_back(0);   // no colour table
    out.push_back(0);
    Put16(out, 1);      // planes
    Put16(out, 24);     // bits per pixel
    // Counts the info header but not the directory: 32 x 32 gives 40 + 3072 + 128 = 3240.
    Put32(out, imageBytes);
    Put32(out, std::uint32_t(kDirectoryBytes));

    Put32(out, std::uint32_t(kInfoHeaderBytes));
    Put32(out, std::uint32_t(w));
    Put32(out, std::uint32_t(2 * h));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, std::uint32_t(colour.size() + transparency.size()));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    out.insert(out.end(), colour.begin(), colour.end());
    out.insert(out.end(), transparency.begin(), transparency.end());
    return out;
}

} // namespace skins
