// A picture being drawn: a DIB section of the entry's size and depth in a
// memory device context, with the few drawing steps the styles share.
// 1-bit canvases have the table black (0), white (1); 8-bit canvases a
// fixed table that holds the theme colours exactly, then greys and a colour
// cube, so that every canvas of a depth has the same table.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_types.h"

#include <memory>
#include <span>

namespace skins {

class SkinCanvas {
public:
    SkinCanvas(int width, int height, int bitsPerPixel);
    ~SkinCanvas();
    SkinCanvas(const SkinCanvas&) = delete;
    SkinCanvas& operator=(const SkinCanvas&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    plat::Rect Bounds() const { return { 0, 0, m_width, m_height }; }
    plat::DC& Dc() { return *m_dc; }
    // The picture; the canvas lets go of it, so call it once, at the end.
    plat::Bitmap TakeBitmap();

    void Fill(const plat::Rect& rect, plat::COLORREF colour);
    // One-pixel outline just inside rect.
    void Frame(const plat::Rect& rect, plat::COLORREF colour);
    // Top and left edges in one colour, bottom and right in the other.
    void Bevel(const plat::Rect& rect, plat::COLORREF topLeft, plat::COLORREF bottomRight);
    void Line(int x0, int y0, int x1, int y1, plat::COLORREF colour);
    void VerticalGradient(const plat::Rect& rect, plat::COLORREF top, plat::COLORREF bottom);
    void Polygon(std::span<const plat::Point> points, plat::COLORREF fill, plat::COLORREF outline);
    // Every pixel whose centre lies within radius of (cx, cy).
    void FillDisc(double cx, double cy, double radius, plat::COLORREF colour);

private:
    int m_width;
    int m_height;
    plat::Bitmap m_bitmap;
    std::unique_ptr<plat::DC> m_dc;
    plat::Bitmap m_previous;
};

// r shrunk by d on every side.
inline plat::Rect Inset(const plat::Rect& r, int d) { return { r.left + d, r.top + d, r.right - d, r.bottom - d }; }

// A colour between a and b: t = 0 gives a, t = 1 gives b.
plat::COLORREF Blend(plat::COLORREF a, plat::COLORREF b, double t);

} // namespace skins
