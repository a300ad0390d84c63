// Plain value types of the drawing layer: colours, points, sizes and
// rectangles, with the platform's conventions.
//
// A colour is a COLORREF, 0x00BBGGRR: red in the low byte. Rectangles are
// half-open: (left, top) is inside, (right, bottom) is not, so a rectangle
// (0, 0, 10, 5) covers 10 x 5 pixels. All coordinates are device pixels; the
// only map mode is MM_TEXT (one logical unit is one pixel, y grows downward).
#pragma once

#include <algorithm>
#include <cstdint>

namespace plat {

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int red, int green, int blue)
{
    return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// The value GetPixel and colour setters return on failure.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Rect Intersect(const Rect& o) const
    {
        Rect r { std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom) };
        if (r.IsEmpty())
            return {};
        return r;
    }
    Rect Offset(int dx, int dy) const { return { left + dx, top + dy, right + dx, bottom + dy }; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace plat
