// The block-transfer engine behind BitBlt, StretchBlt, MaskBlt, PatBlt-style
// fills and the DIB calls: samples a source rectangle into a destination
// rectangle of any size, converts pixels between formats and combines them
// with the pattern and the destination by a raster operation.
//
// Conversions, as the platform does them:
// - between two 1-bit surfaces the bits are copied as they are;
// - a 1-bit device bitmap drawn on a colour surface takes the destination's
//   text colour for 0 bits and its background colour for 1 bits;
// - a colour source drawn on a 1-bit device bitmap gives 1 (white) where the
//   pixel equals the source's background colour and 0 elsewhere;
// - DIB sections with colour tables convert through their tables, and
//   colours drawn on an indexed surface take the nearest table entry.
// Stretching: COLORONCOLOR samples the source pixel under the centre of each
// destination pixel; BLACKONWHITE and WHITEONBLACK do the same when
// enlarging, and when shrinking combine all source pixels of a destination
// pixel by AND (keeping black, that is 0 bits) or by OR (keeping white).
// Destination pixels whose source lies outside the source surface are left
// untouched.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/gdi_types.h"

#include <cstdint>

namespace plat {

struct TransferTarget {
    BitmapSurface* surface = nullptr;
    Rect clip;       // in surface coordinates
    Point origin;    // surface position of logical (0, 0)
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF pattern = 0; // the brush colour
    int stretchMode = 1;
};

struct TransferSource {
    const BitmapSurface* surface = nullptr;
    Rect bounds;     // readable part, in surface coordinates
    Point origin;    // surface position of the source's logical (0, 0)
    COLORREF bkColor = 0xFFFFFF;
};

struct TransferMask {
    const BitmapSurface* surface = nullptr; // 1 bit per pixel
    int x = 0;
    int y = 0;
    std::uint8_t backTable = 0xAA; // ROP3 table where the mask bit is 0
};

// Transfers the source rectangle (sx, sy, sw, sh) onto (dx, dy, dw, dh) with
// the ROP3 table (applied where there is no mask or the mask bit is 1).
// A mask requires equal sizes. False for negative sizes, a source that the
// operation needs and lacks, or a mask that does not cover the rectangle.
bool Transfer(const TransferTarget& target, int dx, int dy, int dw, int dh, const TransferSource* source,
    int sx, int sy, int sw, int sh, std::uint8_t table, const TransferMask* mask = nullptr);

} // namespace plat
