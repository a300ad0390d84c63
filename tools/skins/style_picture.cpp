// Pictures: a ground in a double frame with centred lines of text (splash,
// notice, logo, busy picture), vertical labels (the dictionary
// placeholders), an empty woodblock page with the title in its centre strip
// (the page view's ground), or the plain ground alone (a sheet).
#include "tools/skins/skin_colours.h"
#include "tools/skins/skin_styles.h"
#include "tools/skins/skin_text.h"

#include <algorithm>
#include <array>

namespace skins {

namespace {

void DoubleFrame(SkinCanvas& canvas, const plat::Rect& r, const SkinColours& k)
{
    canvas.Frame(r, k.dark);
    canvas.Frame(Inset(r, 2), k.gold);
    canvas.Frame(Inset(r, 4), k.gold);
}

// A fish-tail mark of the centre strip, pointing down (or up) at y.
void FishTail(SkinCanvas& canvas, int left, int right, int y, bool down, plat::COLORREF ink)
{
    int mid = (left + right) / 2;
    int depth = (right - left) / 3;
    int d = down ? 1 : -1;
    std::array<plat::Point, 5> points { plat::Point { left, y }, { right, y }, { right, y + d * depth },
        { mid, y + d * (depth / 2) }, { left, y + d * depth } };
    canvas.Polygon(points, ink, ink);
}

void DrawWoodblock(SkinCanvas& canvas, const SkinEntry& entry, const SkinColours& k, plat::COLORREF ink)
{
    plat::Rect outer = Inset(canvas.Bounds(), 16);
    for (int i = 0; i < 3; ++i)
        canvas.Frame(Inset(outer, i), ink);
    plat::Rect inner = Inset(outer, 6);
    canvas.Frame(inner, ink);

    int mid = (inner.left + inner.right) / 2;
    int half = std::max(12, inner.Width() / 28);
    int stripLeft = mid - half;
    int stripRight = mid + half;
    // Columns of the half pages in a faint rule.
    constexpr int kColumns = 8;
    for (int i = 1; i < kColumns; ++i) {
        int xl = inner.left + (stripLeft - inner.left) * i / kColumns;
        int xr = stripRight + (inner.right - stripRight) * i / kColumns;
        canvas.Fill({ xl, inner.top + 1, xl + 1, inner.bottom - 1 }, k.groundShade);
        canvas.Fill({ xr, inner.top + 1, xr + 1, inner.bottom - 1 }, k.groundShade);
    }
    canvas.Fill({ stripLeft, inner.top, stripLeft + 1, inner.bottom }, ink);
    canvas.Fill({ stripRight, inner.top, stripRight + 1, inner.bottom }, ink);
    int tailTop = inner.top + inner.Height() / 8;
    int tailBottom = inner.bottom - inner.Height() / 8;
    FishTail(canvas, stripLeft + 1, stripRight, tailTop, true, ink);
    FishTail(canvas, stripLeft + 1, stripRight, tailBottom, false, ink);
    int depth = (stripRight - stripLeft) / 3;
    plat::Rect text { stripLeft + 2, tailTop + depth + 6, stripRight - 1, tailBottom - depth - 6 };
    DrawVertical(canvas, text, entry.text, { half * 2 - 6, 400, ink });
}

} // namespace

void DrawPictureStyle(SkinCanvas& canvas, const SkinEntry& entry)
{
    const SkinColours& k = ColoursOf(entry.theme);
    plat::COLORREF ground = entry.face != kNoColour ? entry.face : k.ground;
    plat::COLORREF ink = entry.ink != kNoColour ? entry.ink : k.ink;
    canvas.Fill(canvas.Bounds(), ground);
    plat::Rect area = entry.textArea.IsEmpty() ? Inset(canvas.Bounds(), 14) : entry.textArea;

    switch (entry.shape) {
    case SkinShape::Sheet:
        return;
    case SkinShape::Woodblock:
        DrawWoodblock(canvas, entry, k, ink);
        return;
    case SkinShape::FramedVerticalText:
        DoubleFrame(canvas, Inset(canvas.Bounds(), 6), k);
        [[fallthrough]];
    case SkinShape::VerticalText:
        DrawVertical(canvas, area, entry.text, { std::min(area.Width(), 40), 400, ink });
        return;
    default:
        break;
    }
    DoubleFrame(canvas, Inset(canvas.Bounds(), 2), k);
    DrawInBox(canvas, area, entry.text, { std::clamp(canvas.Height() / 8, 14, 40), 700, ink });
}

} // namespace skins
