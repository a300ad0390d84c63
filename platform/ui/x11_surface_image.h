// The pixels of a window's surface in the layout of an X server's ZPixmap
// images. A 32-bit surface is the layout of a 24-bit true-colour server with
// 32 bits per pixel (0x00RRGGBB words, little-endian) and is handed over as
// it is; other surfaces and other servers (15 and 16 bits, other channel
// orders) get the part to draw converted into a buffer of its own.
#pragma once

#include "platform/gdi/bitmap.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace plat {

struct X11PixelFormat {
    int bitsPerPixel = 32; // 16 or 32
    unsigned long redMask = 0xFF0000;
    unsigned long greenMask = 0x00FF00;
    unsigned long blueMask = 0x0000FF;

    bool IsSurfaceLayout() const
    {
        return bitsPerPixel == 32 && redMask == 0xFF0000 && greenMask == 0x00FF00 && blueMask == 0x0000FF;
    }
    // The pixel value of a 0x00RRGGBB colour.
    std::uint32_t PixelOf(std::uint32_t rgb) const;
};

// Empty for visuals other than true colour, depths outside 15-32 and pixel
// sizes other than 16 and 32 bits.
std::optional<X11PixelFormat> PixelFormatFor(bool trueColor, int depth, int bitsPerPixel, unsigned long redMask,
    unsigned long greenMask, unsigned long blueMask);

// An image whose part at (x, y) of size rect is what to draw; the data is
// the surface's own or owned, rows of bytesPerRow bytes (a multiple of 4),
// pixels little-endian.
struct X11SurfaceImage {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    int x = 0;
    int y = 0;
    std::vector<std::uint8_t> owned;
};

// rect lies inside the surface.
X11SurfaceImage SurfaceImageFor(const BitmapSurface& surface, const Rect& rect, const X11PixelFormat& format);

} // namespace plat
