/*
 * Prepares a surface's pixels for an X visual. PixelFormatFor accepts only masks that Channel can
 * scale into, and SurfaceImageFor then either points at the surface's own rows or converts the
 * rectangle into a buffer the image owns. In the first case the surface must outlive the image.
 */
#include "platform/ui/x11_surface_image.h"

#include <bit>

namespace plat {

namespace {

// Scales 0..255 to the mask's width with rounding: 128 under mask 0xF800 gives (128 * 31 + 127) /
// 255 = 16, shifted by 11 to 0x8000. The shift that makes top needs a mask of fewer than 32 bits;
// PixelFormatFor allows 8.
std::uint32_t Channel(std::uint32_t value8, unsigned long mask)
{
    if (!mask)
        return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    std::uint32_t top = (std::uint32_t(1) << bits) - 1;
    return ((value8 * top + 127) / 255) << shift;
}

// Adding one to an unbroken run of ones clears them all: 0x7E0 shifts down to 0x3F, and 0x3F &
// 0x40 is 0. A gap leaves a bit, as 5 & 6 is 4.
bool Contiguous(unsigned long mask)
{
    if (!mask)
        return false;
    unsigned long shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

} // namespace

std::uint32_t X11PixelFormat::PixelOf(std::uint32_t rgb) const
{
    return Channel((rgb >> 16) & 0xFF, redMask) | Channel((rgb >> 8) & 0xFF, greenMask) | Channel(rgb & 0xFF, blueMask);
}

std::optional<X11PixelFormat> PixelFormatFor(bool trueColor, int depth, int bitsPerPixel, unsigned long redMask,
    unsigned long greenMask, unsigned long blueMask)
{
    if (!trueColor || depth < 15 || depth > 32 || (bitsPerPixel != 16 && bitsPerPixel != 32))
        return std::nullopt;
    unsigned long limit = bitsPerPixel == 32 ? 0xFFFFFFFFUL : 0xFFFFUL;
    for (unsigned long mask : { redMask, greenMask, blueMask })
        if (!Contiguous(mask) || (mask & ~limit) || std::popcount(mask) > 8)
            return std::nullopt;
    // PixelOf ORs the channels together, so shared bits would mix colours.
    if ((redMask & greenMask) || (redMask & blueMask) || (greenMask & blueMask))
        return std::nullopt;
    return X11PixelFormat { bitsPerPixel, redMask, greenMask, blueMask };
}

X11SurfaceImage SurfaceImageFor(const BitmapSurface& surface, const Rect& rect, const X11PixelFormat& format)
{
    X11SurfaceImage image;
    // No pixels are copied here: the image covers the whole surface, and the rectangle survives
    // only as the offset x, y.
    if (surface.BitsPerPixel() == 32 && format.IsSurfaceLayout()) {
        image.data = surface.Row(0);
        image.width = surface.Width();
        image.height = surface.Height();
        image.bytesPerRow = surface.Stride();
        image.x = rect.left;
        image.y = rect.top;
        return image;
    }
    int bytes = format.bitsPerPixel / 8;
    image.width = rect.Width();
    image.height = rect.Height();
    // Rows are padded to four bytes: three 16-bit pixels take 6 bytes and get 8.
    image.bytesPerRow = (image.width * bytes + 3) / 4 * 4;
    image.owned.assign(std::size_t(image.bytesPerRow) * std::size_t(image.height), 0);
    std::vector<std::uint32_t> row;
    for (int y = 0; y < image.height; ++y) {
        surface.ReadRowRgb(rect.top + y, row);
        std::uint8_t* out = image.owned.data() + std::size_t(y) * std::size_t(image.bytesPerRow);
        for (int x = 0; x < image.width; ++x) {
            // The row is indexed by surface column, hence rect.left is added.
            std::uint32_t pixel = format.PixelOf(row[std::size_t(rect.left + x)]);
            // Writes the lowest byte first whatever the host's byte order: 0x8410 is stored as 10
            // 84.
            for (int b = 0; b < bytes; ++b)
                out[x * bytes + b] = std::uint8_t(pixel >> (8 * b));
        }
    }
    image.data = image.owned.data();
    return image;
}

} // namespace plat
