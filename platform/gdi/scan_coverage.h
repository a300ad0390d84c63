// The pixels a figure covers, as merged spans per row, so that a figure made
// of several shapes (the segments of a wide outline) touches each pixel once
// and a raster operation such as R2_NOTXORPEN stays reversible.
//
// Geometry: a point (x, y) names the pixel (x, y). A filled polygon covers
// the pixels whose points lie inside it by the even-odd rule, counting
// points on its left and top edges as inside and those on its right and
// bottom edges as outside; so the polygon (0,0) (10,0) (10,5) (0,5) covers
// exactly the rectangle (0, 0, 10, 5). A wide line covers the points within
// half its width of the segment, extended by half the width for square ends
// and by a disc of that radius for round ends. A one-pixel line is drawn
// with the Bresenham steps from its start, leaving out its end point.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/pen.h"

#include <span>
#include <utility>
#include <vector>

namespace plat {

struct PointF {
    double x = 0;
    double y = 0;
};

class ScanCoverage {
public:
    // Only pixels inside the clip rectangle are recorded.
    explicit ScanCoverage(Rect clip);

    void AddSpan(int y, int x0, int x1);
    void AddRect(const Rect& r);
    void AddPolygon(std::span<const PointF> points);
    void AddPolygon(std::span<const Point> points);
    void AddDisc(PointF centre, double radius);
    void AddThinLine(Point from, Point to, bool includeEnd);
    void AddWideLine(Point from, Point to, int width, PenCap cap);

    // Calls f(y, x0, x1) for every merged span [x0, x1) of row y.
    template <class F> void ForEachSpan(F f)
    {
        Merge();
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            for (const auto& s : m_rows[i])
                f(m_clip.top + int(i), s.first, s.second);
    }

    // Total number of covered pixels.
    long long Count();

private:
    void Merge();

    Rect m_clip;
    std::vector<std::vector<std::pair<int, int>>> m_rows;
    bool m_merged = true;
};

} // namespace plat
