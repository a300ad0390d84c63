// Cursors, 32 x 32, as two 1-bit planes combined the platform's way: the
// screen is ANDed with the mask, then XORed with the picture. Mask 0 with
// picture 0 is black, mask 0 with picture 1 white, mask 1 with picture 0
// leaves the screen. Each cursor is a list of parts drawn in order into
// either plane: a white shape with a black outline, solid black ink, or a
// hole that makes what lies under it transparent again.
#include "tools/skins/skin_styles.h"

#include <array>
#include <vector>

namespace skins {

namespace {

using plat::Point;

constexpr plat::COLORREF kBlack = plat::RGB(0, 0, 0);
constexpr plat::COLORREF kWhite = plat::RGB(255, 255, 255);

enum class PartKind { Shape, Ink, Hole };

struct Part {
    PartKind kind;
    std::vector<Point> polygon;   // empty for a disc
    double cx = 0, cy = 0, r = 0;
};

Part Poly(PartKind kind, std::vector<Point> points) { return { kind, std::move(points) }; }
Part Box(PartKind kind, int left, int top, int right, int bottom)
{
    return Poly(kind, { { left, top }, { right, top }, { right, bottom }, { left, bottom } });
}
Part Disc(PartKind kind, double cx, double cy, double r) { return { kind, {}, cx, cy, r }; }

std::vector<Part> PartsOf(SkinShape shape)
{
    using enum PartKind;
    switch (shape) {
    case SkinShape::HourglassCursor:
        return {
            Box(Shape, 8, 2, 24, 5),
            Box(Shape, 8, 27, 24, 30),
            Poly(Shape, { { 10, 6 }, { 22, 6 }, { 22, 9 }, { 17, 15 }, { 17, 17 }, { 22, 23 }, { 22, 26 },
                            { 10, 26 }, { 10, 23 }, { 15, 17 }, { 15, 15 }, { 10, 9 } }),
            Poly(Ink, { { 12, 8 }, { 20, 8 }, { 16, 14 } }),
            Poly(Ink, { { 16, 19 }, { 20, 25 }, { 12, 25 } }),
            Box(Ink, 15, 14, 17, 19),
        };
    case SkinShape::PointingHandCursor:
        return {
            Poly(Shape, { { 6, 17 }, { 27, 17 }, { 27, 24 }, { 23, 30 }, { 11, 30 }, { 6, 23 } }),
            Poly(Shape, { { 10, 14 }, { 6, 10 }, { 3, 12 }, { 8, 20 } }),
            Box(Shape, 15, 10, 19, 18),
            Box(Shape, 19, 11, 23, 18),
            Box(Shape, 23, 13, 27, 19),
            Poly(Shape, { { 10, 2 }, { 11, 0 }, { 14, 0 }, { 15, 2 }, { 15, 18 }, { 10, 18 } }),
        };
    case SkinShape::OpenHandCursor:
        return {
            Box(Shape, 7, 6, 11, 17),
            Box(Shape, 11, 3, 15, 16),
            Box(Shape, 15, 3, 19, 16),
            Box(Shape, 19, 5, 23, 17),
            Poly(Shape, { { 23, 17 }, { 27, 11 }, { 30, 13 }, { 25, 23 } }),
            Poly(Shape, { { 6, 15 }, { 25, 15 }, { 25, 25 }, { 21, 30 }, { 10, 30 }, { 6, 24 } }),
        };
    case SkinShape::ClosedHandCursor:
        return {
            Box(Shape, 8, 9, 12, 15),
            Box(Shape, 12, 8, 16, 14),
            Box(Shape, 16, 8, 20, 14),
            Box(Shape, 20, 9, 24, 15),
            Poly(Shape, { { 6, 13 }, { 26, 13 }, { 26, 24 }, { 22, 29 }, { 10, 29 }, { 6, 23 } }),
            Poly(Shape, { { 5, 15 }, { 9, 15 }, { 9, 21 }, { 5, 19 } }),
        };
    case SkinShape::MagnifierCursor:
        return {
            Poly(Shape, { { 20, 22 }, { 22, 20 }, { 30, 28 }, { 28, 30 } }),
            Disc(Ink, 15, 15, 9),
            Disc(Shape, 15, 15, 8),
            Disc(Ink, 15, 15, 7),
            Disc(Hole, 15, 15, 6),
            Box(Ink, 13, 15, 18, 16),
            Box(Ink, 15, 13, 16, 18),
        };
    case SkinShape::CrosshairCursor:
        return {
            Box(Shape, 13, 0, 18, 31),
            Box(Shape, 0, 13, 31, 18),
            Box(Ink, 15, 1, 16, 30),
            Box(Ink, 1, 15, 30, 16),
        };
    default:    // ArrowCursor, the tip at (0, 0)
        return {
            Poly(Shape, { { 0, 0 }, { 0, 21 }, { 5, 16 }, { 9, 25 }, { 12, 24 }, { 8, 15 }, { 15, 15 } }),
        };
    }
}

void DrawPart(SkinCanvas& canvas, const Part& part, bool mask)
{
    plat::COLORREF fill = mask ? kBlack : part.kind == PartKind::Shape ? kWhite : kBlack;
    plat::COLORREF outline = kBlack;
    if (part.kind == PartKind::Hole)
        fill = outline = mask ? kWhite : kBlack;
    if (part.polygon.empty()) {
        canvas.FillDisc(part.cx, part.cy, part.r, fill);
        return;
    }
    canvas.Polygon(part.polygon, fill, outline);
}

} // namespace

void DrawCursorStyle(SkinCanvas& canvas, const SkinEntry& entry)
{
    bool mask = entry.plane == SkinPlane::Mask;
    canvas.Fill(canvas.Bounds(), mask ? kWhite : kBlack);
    for (const Part& part : PartsOf(entry.shape))
        DrawPart(canvas, part, mask);
}

} // namespace skins
