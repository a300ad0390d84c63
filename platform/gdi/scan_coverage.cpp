/*
 * Reduces rectangles, polygons, discs and lines to half-open pixel spans, kept in one list per row
 * of the clip rectangle. The shapes all end in AddSpan, which clips and marks the lists unmerged.
 * Overlaps are left alone while shapes are added; the first ForEachSpan or Count afterwards merges
 * them. Shapes can therefore come in any order, and more can be added after a read.
 */
#include "platform/gdi/scan_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plat {

namespace {

// Absorbs rounding in computed coordinates: a crossing at 10.0000000001 still rounds up to 10, not
// 11.
constexpr double kEpsilon = 1e-9;

} // namespace

// An empty clip may have a negative height, so it is replaced before its height sizes the row
// list.
ScanCoverage::ScanCoverage(Rect clip) : m_clip(clip.IsEmpty() ? Rect {} : clip)
{
    m_rows.resize(std::size_t(m_clip.Height()));
}

void ScanCoverage::AddSpan(int y, int x0, int x1)
{
    if (y < m_clip.top || y >= m_clip.bottom)
        return;
    x0 = std::max(x0, m_clip.left);
    x1 = std::min(x1, m_clip.right);
    if (x0 >= x1)
        return;
    m_rows[std::size_t(y - m_clip.top)].emplace_back(x0, x1);
    m_merged = false;
}

void ScanCoverage::AddRect(const Rect& r)
{
    for (int y = std::max(r.top, m_clip.top); y < std::min(r.bottom, m_clip.bottom); ++y)
        AddSpan(y, r.left, r.right);
}

void ScanCoverage::AddPolygon(std::span<const Point> points)
{
    std::vector<PointF> f;
    f.reserve(points.size());
    for (const Point& p : points)
        f.push_back({ double(p.x), double(p.y) });
    AddPolygon(f);
}

// Each row is cut with the edges and filled between pairs of sorted crossings, which is the
// even-odd rule. For (0,0) (10,0) (10,5) (0,5) the rows are 0 to 4, each with crossings 0 and 10,
// so the span is [0, 10). The last point is joined to the first.
void ScanCoverage::AddPolygon(std::span<const PointF> points)
{
    std::size_t n = points.size();
    if (n < 3)
        return;
    double minY = points[0].y, maxY = points[0].y;
    for (const PointF& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    int y0 = std::max(m_clip.top, int(std::ceil(minY - kEpsilon)));
    int y1 = std::min(m_clip.bottom, int(std::ceil(maxY - kEpsilon)));
    std::vector<double> crossings;
    for (int y = y0; y < y1; ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const PointF& a = points[i];
            const PointF& b = points[(i + 1) % n];
            // A horizontal edge has no single crossing and would divide by zero below.
            if (a.y == b.y)
                continue;
            double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            // Half-open in y: an edge counts from its upper end, inclusive.
            if (y < lo - kEpsilon || y >= hi - kEpsilon)
                continue;
            // Since a shared vertex counts for only one of two edges that continue in the same
            // direction, crossings come in even numbers and can be paired.
            crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            int xa = int(std::ceil(crossings[i] - kEpsilon));
            int xb = int(std::ceil(crossings[i + 1] - kEpsilon));
            AddSpan(y, xa, xb);
        }
    }
}

// A point exactly on the circle is left out: radius 1 around a pixel covers that pixel alone,
// while radius 1.5 covers a 3 by 3 block.
void ScanCoverage::AddDisc(PointF c, double radius)
{
    double r2 = radius * radius;
    int y0 = int(std::ceil(c.y - radius));
    int y1 = int(std::floor(c.y + radius));
    for (int y = y0; y <= y1; ++y) {
        double dy = y - c.y;
        double rest = r2 - dy * dy;
        if (rest <= 0)
            continue;
        double half = std::sqrt(rest);
        // Points strictly inside the circle.
        int xa = int(std::floor(c.x - half)) + 1;
        int xb = int(std::ceil(c.x + half));
        AddSpan(y, xa, xb);
    }
}

// Steps along the longer axis while err decides when to move on the other. From (0,0) to (4,2) it
// covers (0,0), (1,0), (2,1) and (3,1), and (4,2) only with includeEnd. Equal end points without
// includeEnd cover nothing.
void ScanCoverage::AddThinLine(Point from, Point to, bool includeEnd)
{
    int dx = std::abs(to.x - from.x), dy = std::abs(to.y - from.y);
    int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    int x = from.x, y = from.y;
    if (dx >= dy) {
        int err = 2 * dy - dx;
        for (int i = 0; i < dx; ++i) {
            AddSpan(y, x, x + 1);
            if (err > 0) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
            x += sx;
        }
    } else {
        int err = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            AddSpan(y, x, x + 1);
            if (err > 0) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
            y += sy;
        }
    }
    if (includeEnd)
        AddSpan(to.y, to.x, to.x + 1);
}

void ScanCoverage::AddWideLine(Point from, Point to, int width, PenCap cap)
{
    double half = width / 2.0;
    double dx = to.x - from.x, dy = to.y - from.y;
    double length = std::sqrt(dx * dx + dy * dy);
    // Without a direction the unit vector below cannot be formed. A round cap leaves a disc, a
    // square cap an upright square, and a flat cap nothing.
    if (length == 0) {
        if (cap == PenCap::Round)
            AddDisc({ double(from.x), double(from.y) }, half);
        else if (cap == PenCap::Square)
            AddPolygon(std::vector<PointF> { { from.x - half, from.y - half }, { from.x + half, from.y - half },
                { from.x + half, from.y + half }, { from.x - half, from.y + half } });
        return;
    }
    double ux = dx / length, uy = dy / length; // along the line
    double nx = -uy * half, ny = ux * half;    // across, half the width
    double ex = cap == PenCap::Square ? ux * half : 0, ey = cap == PenCap::Square ? uy * half : 0;
    PointF a { from.x - ex, from.y - ey }, b { to.x + ex, to.y + ey };
    // From (0,0) to (10,0) with width 4, flat ends cover x 0 to 9 and y -2 to 1; square ends widen
    // x to -2 to 11.
    AddPolygon(std::vector<PointF> { { a.x + nx, a.y + ny }, { b.x + nx, b.y + ny }, { b.x - nx, b.y - ny },
        { a.x - nx, a.y - ny } });
    if (cap == PenCap::Round) {
        AddDisc({ double(from.x), double(from.y) }, half);
        AddDisc({ double(to.x), double(to.y) }, half);
    }
}

void ScanCoverage::Merge()
{
    if (m_merged)
        return;
    for (auto& row : m_rows) {
        if (row.size() < 2)
            continue;
        // Sorted by start, a span can only meet the last one kept, so one pass is enough. Touching
        // spans join too: [0,5) [5,8) [10,12) becomes [0,8) [10,12).
        std::sort(row.begin(), row.end());
        std::size_t out = 0;
        for (std::size_t i = 1; i < row.size(); ++i) {
            if (row[i].first <= row[out].second)
                row[out].second = std::max(row[out].second, row[i].second);
            else
                row[++out] = row[i];
        }
        row.resize(out + 1);
    }
    m_merged = true;
}

// Counts after merging, so a pixel covered by several shapes counts once.
long long ScanCoverage::Count()
{
    long long n = 0;
    ForEachSpan([&n](int, int x0, int x1) { n += x1 - x0; });
    return n;
}

} // namespace plat
