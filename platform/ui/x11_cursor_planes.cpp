/*
 * Turns a cursor's picture and optional mask into the two bit planes of an X cursor. Sizes are
 * checked first, so the loop can read both surfaces at the same coordinates. Each pixel is then
 * reduced to black or white, and its mask and picture bits decide one bit in each plane.
 */
#include "platform/ui/x11_cursor_planes.h"

#include <algorithm>

namespace plat {

namespace {

// Weighs red, green and blue 30:59:11 and compares on the same scale of 100: pure green gives 255
// * 59 = 15045, above 12800, and is white; pure red gives 7650 and is black.
bool IsWhite(const BitmapSurface& s, int x, int y)
{
    COLORREF c = s.ValueToColor(s.GetValue(x, y));
    int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
    return r * 30 + g * 59 + b * 11 >= 128 * 100;
}

} // namespace

std::optional<X11CursorPlanes> CursorPlanesFor(const CursorObject& cursor)
{
    const BitmapSurface* picture = cursor.image.Surface();
    const BitmapSurface* mask = cursor.mask.Surface();
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0 || picture->Width() > kMaxX11CursorSize
        || picture->Height() > kMaxX11CursorSize)
        return std::nullopt;
    if (mask && (mask->Width() != picture->Width() || mask->Height() != picture->Height()))
        return std::nullopt;
    X11CursorPlanes planes;
    planes.width = picture->Width();
    planes.height = picture->Height();
    planes.bytesPerRow = (planes.width + 7) / 8;
    planes.source.assign(std::size_t(planes.bytesPerRow) * std::size_t(planes.height), 0);
    planes.mask.assign(planes.source.size(), 0);
    for (int y = 0; y < planes.height; ++y)
        for (int x = 0; x < planes.width; ++x) {
            bool andBit = mask && IsWhite(*mask, x, y);
            bool xorBit = IsWhite(*picture, x, y);
            bool shows = !andBit || xorBit;
            bool white = !andBit && xorBit;
            std::size_t at = std::size_t(y) * std::size_t(planes.bytesPerRow) + std::size_t(x / 8);
            // Pixel 9 of a row lands in byte 1 as bit 1 (value 2).
            auto bit = std::uint8_t(1u << (x % 8));
            if (shows)
                planes.mask[at] |= bit;
            if (white)
                planes.source[at] |= bit;
        }
    // The upper bounds are valid only because sizes below 1 were turned away above.
    planes.hotSpot = { std::clamp(cursor.hotSpot.x, 0, planes.width - 1),
        std::clamp(cursor.hotSpot.y, 0, planes.height - 1) };
    return planes;
}

} // namespace plat
