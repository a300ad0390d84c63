// A cursor of the layer (a 1-bit picture and mask combined the platform's
// way: the screen ANDed with the mask, then XORed with the picture) as the
// two planes an X pixmap cursor takes: a mask of the pixels that show and a
// source that picks the foreground (white) or background (black) colour.
// Mask 0 shows the picture's colour, mask 1 with picture 0 lets the screen
// through; mask 1 with picture 1 inverts the screen on the platform, which
// X cannot do, so it shows black. A cursor without a mask is opaque.
#pragma once

#include "platform/ui/cursor.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace plat {

struct X11CursorPlanes {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;             // rows padded to whole bytes
    std::vector<std::uint8_t> source; // X bitmap order: the lowest bit of a byte is the leftmost pixel
    std::vector<std::uint8_t> mask;
    Point hotSpot;                    // inside the picture

    bool SourceBit(int x, int y) const { return Bit(source, x, y); }
    bool MaskBit(int x, int y) const { return Bit(mask, x, y); }

private:
    bool Bit(const std::vector<std::uint8_t>& plane, int x, int y) const
    {
        return (plane[std::size_t(y) * std::size_t(bytesPerRow) + std::size_t(x / 8)] >> (x % 8)) & 1;
    }
};

// The largest cursor taken; bigger pictures are no cursor.
inline constexpr int kMaxX11CursorSize = 256;

// Empty for a system cursor without a picture, an empty picture, a mask of
// another size or a picture over the size limit.
std::optional<X11CursorPlanes> CursorPlanesFor(const CursorObject& cursor);

} // namespace plat
