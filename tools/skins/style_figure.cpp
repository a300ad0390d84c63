// Drawn figures: the magnifier lens pieces, the bookmark marker, the image
// strips of the two trees, the controls' toolbox pictures, Setup's progress
// bar pieces and the program icons.
//
// Lens pieces share one geometry: a glass of radius size / 2 - 8 inside a
// frame ring out to size / 2 - 1, centred. The masks of the masked transfer
// follow the platform's rule for 0xCCAA0020: a 0 bit copies the source, a 1
// bit keeps the destination; so the glass mask is 0 on the glass and the
// frame mask 0 on the ring. The pictures of the AND and OR steps are black
// and white colour pictures, since a 1-bit picture would take the colours
// of the device context it is copied into.
// The bookmark is drawn on black (an OR leaves the page alone there) with a
// mask that is 1 around it (an AND keeps the page there).
#include "tools/skins/skin_colours.h"
#include "tools/skins/skin_styles.h"

#include <algorithm>
#include <array>
#include <vector>

namespace skins {

namespace {

using plat::Point;
using plat::Rect;
using plat::RGB;

constexpr plat::COLORREF kBlack = RGB(0, 0, 0);
constexpr plat::COLORREF kWhite = RGB(255, 255, 255);
constexpr plat::COLORREF kBronzeDark = RGB(92, 60, 28);
constexpr plat::COLORREF kBronze = RGB(176, 128, 64);
constexpr plat::COLORREF kBronzeLight = RGB(222, 184, 112);
constexpr plat::COLORREF kCinnabar = RGB(196, 40, 30);
constexpr plat::COLORREF kCinnabarDark = RGB(110, 16, 12);
constexpr plat::COLORREF kPaper = RGB(246, 238, 214);
constexpr plat::COLORREF kOchre = RGB(200, 158, 78);
constexpr plat::COLORREF kIndigo = RGB(44, 62, 120);
constexpr plat::COLORREF kGold = RGB(226, 190, 110);
constexpr plat::COLORREF kToolboxGround = RGB(192, 192, 192);

struct Lens {
    double cx, cy, glass, outer;
};

Lens LensOf(const SkinCanvas& canvas)
{
    double size = std::min(canvas.Width(), canvas.Height());
    return { canvas.Width() / 2.0, canvas.Height() / 2.0, size / 2 - 8, size / 2 - 1 };
}

void DrawRing(SkinCanvas& canvas, const Lens& lens)
{
    canvas.FillDisc(lens.cx, lens.cy, lens.outer, kBronzeDark);
    canvas.FillDisc(lens.cx, lens.cy, lens.outer - 1.5, kBronze);
    canvas.FillDisc(lens.cx - 1, lens.cy - 1, lens.outer - 3, kBronzeLight);
    canvas.FillDisc(lens.cx, lens.cy, lens.outer - 4, kBronze);
    canvas.FillDisc(lens.cx, lens.cy, lens.glass + 1, kBronzeDark);
    canvas.FillDisc(lens.cx, lens.cy, lens.glass - 1, kBlack);
}

void DrawLens(SkinCanvas& canvas, SkinShape shape)
{
    Lens lens = LensOf(canvas);
    switch (shape) {
    case SkinShape::LensGlassMask:
        canvas.Fill(canvas.Bounds(), kWhite);
        canvas.FillDisc(lens.cx, lens.cy, lens.glass, kBlack);
        break;
    case SkinShape::LensFrameMask:
        canvas.Fill(canvas.Bounds(), kWhite);
        canvas.FillDisc(lens.cx, lens.cy, lens.outer, kBlack);
        canvas.FillDisc(lens.cx, lens.cy, lens.glass - 1, kWhite);
        break;
    case SkinShape::LensGlassWhite:
        canvas.Fill(canvas.Bounds(), kBlack);
        canvas.FillDisc(lens.cx, lens.cy, lens.glass, kWhite);
        break;
    case SkinShape::LensHoleBlack:
        canvas.Fill(canvas.Bounds(), kWhite);
        canvas.FillDisc(lens.cx, lens.cy, lens.outer, kBlack);
        break;
    default:   // LensFramePicture, LensFrameOnBlack
        canvas.Fill(canvas.Bounds(), kBlack);
        DrawRing(canvas, lens);
        break;
    }
}

// The bookmark ribbon with its swallow-tail end, in a w x h picture.
std::vector<Point> Ribbon(int left, int top, int w, int h)
{
    int right = left + w - 1;
    int bottom = top + h - 1;
    int mid = left + w / 2;
    return { { left, top }, { right, top }, { right, bottom }, { mid, bottom - h / 4 }, { left, bottom } };
}

void DrawBookmark(SkinCanvas& canvas, SkinShape shape)
{
    int w = canvas.Width();
    int h = canvas.Height();
    std::vector<Point> ribbon = Ribbon(2, 0, w - 4, h);
    if (shape == SkinShape::BookmarkMask) {
        canvas.Fill(canvas.Bounds(), kWhite);
        canvas.Polygon(ribbon, kBlack, kBlack);
        return;
    }
    canvas.Fill(canvas.Bounds(), kBlack);
    canvas.Polygon(ribbon, kCinnabar, kCinnabarDark);
    canvas.Line(4, 3, w - 5, 3, kGold);
    canvas.Line(4, 5, w - 5, 5, kGold);
}

// One 18 x 18 picture of a strip at x0.
void CatalogueNode(SkinCanvas& canvas, int index, int x0)
{
    switch (index) {
    case 0: {   // closed node: a thread-bound book
        canvas.Fill({ x0 + 3, 3, x0 + 15, 16 }, kOchre);
        canvas.Frame({ x0 + 3, 3, x0 + 15, 16 }, kCinnabarDark);
        canvas.Line(x0 + 6, 4, x0 + 6, 14, kCinnabarDark);
        for (int y = 5; y <= 13; y += 4)
            canvas.Line(x0 + 4, y, x0 + 5, y, kCinnabarDark);
        canvas.Fill({ x0 + 9, 5, x0 + 13, 12 }, kPaper);
        break;
    }
    case 1: {   // open node: an open book
        std::array<Point, 4> leftPage { Point { x0 + 1, 5 }, { x0 + 8, 4 }, { x0 + 8, 14 }, { x0 + 1, 15 } };
        std::array<Point, 4> rightPage { Point { x0 + 9, 4 }, { x0 + 16, 5 }, { x0 + 16, 15 }, { x0 + 9, 14 } };
        canvas.Polygon(leftPage, kPaper, kCinnabarDark);
        canvas.Polygon(rightPage, kPaper, kCinnabarDark);
        for (int y = 7; y <= 12; y += 2) {
            canvas.Line(x0 + 3, y, x0 + 6, y, kOchre);
            canvas.Line(x0 + 11, y, x0 + 14, y, kOchre);
        }
        break;
    }
    default: {  // roll: a scroll between two rollers
        canvas.Fill({ x0 + 3, 6, x0 + 15, 12 }, kPaper);
        canvas.Frame({ x0 + 3, 6, x0 + 15, 12 }, kOchre);
        canvas.Fill({ x0 + 1, 4, x0 + 4, 14 }, kBronze);
        canvas.Fill({ x0 + 14, 4, x0 + 17, 14 }, kBronze);
        canvas.Frame({ x0 + 1, 4, x0 + 4, 14 }, kBronzeDark);
        canvas.Frame({ x0 + 14, 4, x0 + 17, 14 }, kBronzeDark);
        break;
    }
    }
}

void NoteKind(SkinCanvas& canvas, int index, int x0)
{
    switch (index) {
    case 0:     // not used
        break;
    case 1:     // root and categories: a case of books
        canvas.Fill({ x0 + 2, 4, x0 + 16, 15 }, kIndigo);
        canvas.Frame({ x0 + 2, 4, x0 + 16, 15 }, RGB(20, 28, 60));
        canvas.Fill({ x0 + 3, 5, x0 + 15, 7 }, kGold);
        canvas.Fill({ x0 + 11, 8, x0 + 14, 13 }, kPaper);
        break;
    case 2: {   // punctuation marks: a comma on a cinnabar disc
        canvas.FillDisc(x0 + 9, 9, 7, kCinnabar);
        canvas.FillDisc(x0 + 9, 8, 2.5, kWhite);
        std::array<Point, 3> tail { Point { x0 + 10, 9 }, { x0 + 11, 10 }, { x0 + 7, 14 } };
        canvas.Polygon(tail, kWhite, kWhite);
        break;
    }
    case 3:     // bookmark notes
        canvas.Polygon(Ribbon(x0 + 5, 1, 8, 16), kCinnabar, kCinnabarDark);
        break;
    default:    // character corrections: a correction seal
        canvas.Fill({ x0 + 3, 3, x0 + 15, 15 }, kCinnabar);
        canvas.Line(x0 + 5, 5, x0 + 12, 5, kWhite);
        canvas.Line(x0 + 8, 5, x0 + 8, 12, kWhite);
        canvas.Line(x0 + 8, 8, x0 + 11, 8, kWhite);
        canvas.Line(x0 + 5, 8, x0 + 5, 12, kWhite);
        canvas.Line(x0 + 4, 12, x0 + 13, 12, kWhite);
        break;
    }
}

void DrawToolbox(SkinCanvas& canvas, SkinShape shape)
{
    canvas.Fill(canvas.Bounds(), kToolboxGround);
    switch (shape) {
    case SkinShape::ToolboxPage:
        canvas.Fill({ 2, 1, 14, 15 }, kWhite);
        canvas.Frame({ 2, 1, 14, 15 }, kCinnabarDark);
        canvas.Line(7, 2, 7, 13, kCinnabar);
        canvas.Line(9, 2, 9, 13, kCinnabar);
        for (int x : { 4, 11, 12 })
            canvas.Line(x, 3, x, 12, RGB(80, 80, 80));
        break;
    case SkinShape::ToolboxTree:
        canvas.Line(4, 3, 4, 13, RGB(64, 64, 64));
        for (int y : { 4, 8, 12 }) {
            canvas.Line(4, y, 8, y, RGB(64, 64, 64));
            canvas.Fill({ 9, y - 1, 13, y + 2 }, kOchre);
        }
        canvas.Fill({ 2, 1, 7, 5 }, kIndigo);
        break;
    case SkinShape::ToolboxMenu:
        canvas.Fill({ 2, 2, 14, 14 }, kPaper);
        canvas.Frame({ 2, 2, 14, 14 }, RGB(64, 64, 64));
        canvas.Fill({ 3, 6, 13, 9 }, kCinnabar);
        canvas.Line(4, 4, 11, 4, RGB(64, 64, 64));
        canvas.Line(4, 11, 10, 11, RGB(64, 64, 64));
        break;
    default: {  // ToolboxLens
        canvas.FillDisc(6.5, 6.5, 5, kBronzeDark);
        canvas.FillDisc(6.5, 6.5, 3.5, kWhite);
        std::array<Point, 4> handle { Point { 9, 11 }, { 11, 9 }, { 15, 13 }, { 13, 15 } };
        canvas.Polygon(handle, kBronze, kBronzeDark);
        break;
    }
    }
}

// Setup's bar: a trough between gold rules; a segment is a slice of the
// filled bar, the head its rounded end. Outside the rules lies the ground of
// the progress picture that the pieces are drawn on.
void DrawProgress(SkinCanvas& canvas, SkinShape shape)
{
    const SkinColours& k = ColoursOf(SkinTheme::Setup);
    int w = canvas.Width();
    constexpr int kTop = 8;
    constexpr int kBottom = 39;   // one past the lower rule
    canvas.Fill(canvas.Bounds(), k.ground);
    canvas.Fill({ 0, kTop, w, kBottom }, k.band);
    canvas.Fill({ 0, kTop, w, kTop + 2 }, k.gold);
    canvas.Fill({ 0, kBottom - 2, w, kBottom }, k.gold);
    Rect bar { 0, kTop + 4, w, kBottom - 4 };
    switch (shape) {
    case SkinShape::ProgressFrame:
        canvas.Fill({ 0, kTop, 2, kBottom }, k.gold);
        canvas.Fill({ w - 2, kTop, w, kBottom }, k.gold);
        break;
    case SkinShape::ProgressSegment:
        canvas.VerticalGradient({ 0, bar.top, w - 1, bar.bottom }, k.light, k.facePressed);
        break;
    default: {  // ProgressHead
        int mid = (bar.top + bar.bottom) / 2;
        std::array<Point, 5> head { Point { 0, bar.top }, { w - 8, bar.top }, { w - 2, mid }, { w - 8, bar.bottom - 1 },
            { 0, bar.bottom - 1 } };
        canvas.Polygon(head, k.face, k.facePressed);
        canvas.Line(1, bar.top + 2, w - 9, bar.top + 2, k.light);
        break;
    }
    }
}

// The program icons: a thread-bound book with its title slip and seal; the
// uninstaller's carries a cinnabar cross. Drawn on black, so that the icon's
// picture leaves the screen alone where its mask is 1.
void DrawIcon(SkinCanvas& canvas, SkinShape shape, SkinPlane plane)
{
    bool mask = plane == SkinPlane::Mask;
    canvas.Fill(canvas.Bounds(), mask ? kWhite : kBlack);
    Rect book { 5, 3, 27, 29 };
    std::array<Point, 4> crossA { Point { 14, 17 }, { 17, 14 }, { 30, 27 }, { 27, 30 } };
    std::array<Point, 4> crossB { Point { 27, 14 }, { 30, 17 }, { 17, 30 }, { 14, 27 } };
    bool cross = shape == SkinShape::UninstallIcon;
    if (mask) {
        canvas.Fill(book, kBlack);
        if (cross) {
            canvas.Polygon(crossA, kBlack, kBlack);
            canvas.Polygon(crossB, kBlack, kBlack);
        }
        return;
    }
    canvas.Fill(book, kIndigo);
    canvas.Frame(book, RGB(16, 22, 48));
    canvas.Line(9, 4, 9, 27, kGold);
    for (int y = 7; y <= 25; y += 6)
        canvas.Line(6, y, 8, y, kGold);
    canvas.Fill({ 17, 6, 24, 20 }, kPaper);
    canvas.Frame({ 17, 6, 24, 20 }, kGold);
    canvas.Fill({ 18, 22, 23, 27 }, kCinnabar);
    if (cross) {
        canvas.Polygon(crossA, kCinnabar, kCinnabarDark);
        canvas.Polygon(crossB, kCinnabar, kCinnabarDark);
    }
}

} // namespace

void DrawFigureStyle(SkinCanvas& canvas, const SkinEntry& entry)
{
    switch (entry.shape) {
    case SkinShape::LensGlassMask:
    case SkinShape::LensFrameMask:
    case SkinShape::LensFramePicture:
    case SkinShape::LensGlassWhite:
    case SkinShape::LensHoleBlack:
    case SkinShape::LensFrameOnBlack:
        DrawLens(canvas, entry.shape);
        break;
    case SkinShape::BookmarkPicture:
    case SkinShape::BookmarkMask:
        DrawBookmark(canvas, entry.shape);
        break;
    case SkinShape::CatalogueNodes:
        canvas.Fill(canvas.Bounds(), ColoursOf(SkinTheme::Main).ground);
        for (int i = 0; i * 18 < canvas.Width(); ++i)
            CatalogueNode(canvas, i, i * 18);
        break;
    case SkinShape::NoteKinds:
        // The strip's ground is the colour the image list takes as transparent.
        canvas.Fill(canvas.Bounds(), RGB(255, 239, 208));
        for (int i = 0; i * 18 < canvas.Width(); ++i)
            NoteKind(canvas, i, i * 18);
        break;
    case SkinShape::ToolboxPage:
    case SkinShape::ToolboxTree:
    case SkinShape::ToolboxMenu:
    case SkinShape::ToolboxLens:
        DrawToolbox(canvas, entry.shape);
        break;
    case SkinShape::ProgressFrame:
    case SkinShape::ProgressSegment:
    case SkinShape::ProgressHead:
        DrawProgress(canvas, entry.shape);
        break;
    case SkinShape::BookIcon:
    case SkinShape::UninstallIcon:
        DrawIcon(canvas, entry.shape, entry.plane);
        break;
    default:
        canvas.Fill(canvas.Bounds(), kBlack);
        break;
    }
}

} // namespace skins
