/*
 * Checks drawing, selection, DIB and bitmap calls against results worked out separately in the
 * tests. A Canvas joins a memory device context to a bitmap; a test picks pen, brush and raster
 * operation, draws, and compares. Shape tests mostly compare the set of pixels of one colour with
 * a set built from a predicate, so missing and surplus pixels both fail. Raster operation tests
 * compare with a second canvas filled from the same seed, and DIB tests use a picture whose
 * colours follow from a formula.
 */
#include "platform/gdi/dc.h"

#include "platform/gdi/gdi_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <utility>

namespace plat {
namespace {

// Keeps its own handle to the selected bitmap, so tests can reach the raw surface values as well
// as the colours the context reports.
struct Canvas {
    std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
    Bitmap bitmap;
    Canvas(int w, int h, int bpp = 32, COLORREF fill = RGB(255, 255, 255))
    {
        bitmap = CreateBitmap(w, h, 1, unsigned(bpp), nullptr);
        // Selection must come before the fill; otherwise the fill would land on the 1 x 1 bitmap a
        // new context holds.
        dc->SelectObject(bitmap);
        dc->FillRect({ 0, 0, w, h }, Brush::CreateSolidBrush(fill));
    }
    // The generator and the row-by-row order are fixed, so two canvases of equal size and depth
    // given the same seed hold the same picture. One can then stand for the state before drawing.
    void Randomise(std::uint32_t seed)
    {
        std::mt19937 rng(seed);
        BitmapSurface& s = *bitmap.Surface();
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                s.SetValue(x, y, rng() & s.ValueMask());
    }
    // Reads through GetPixel, so the bitmap must still be selected in dc. Colours are matched
    // exactly.
    std::set<std::pair<int, int>> Pixels(COLORREF color) const
    {
        std::set<std::pair<int, int>> out;
        Size size = bitmap.GetSize();
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                if (dc->GetPixel(x, y) == color)
                    out.insert({ x, y });
        return out;
    }
};

using PixelSet = std::set<std::pair<int, int>>;

// Builds the counterpart of Canvas::Pixels. Width and height must match the canvas, or pixels near
// the edges would be missing or surplus in the comparison.
PixelSet Expected(int w, int h, const std::function<bool(int, int)>& inside)
{
    PixelSet out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside(x, y))
                out.insert({ x, y });
    return out;
}

// The even-odd rule at the pixel's own point, with points on a left or top
// edge inside and on a right or bottom edge outside: count the edges that
// cross the point's row strictly to its right, each edge over its half-open
// y range [upper end, lower end).
bool InsidePolygon(const std::vector<Point>& poly, int px, int py)
{
    bool inside = false;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Point a = poly[i], b = poly[(i + 1) % poly.size()];
        // A horizontal edge has an empty half-open y range, and skipping it also keeps den below
        // from being zero.
        if (a.y == b.y)
            continue;
        int lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
        // With half-open ranges a vertex between a rising and a falling part counts properly: in
        // the triangle (5, 5), (41, 12), (17, 33), row 12 meets the edge that starts there and not
        // the one that ends there.
        if (py < lo || py >= hi)
            continue;
        // x of the crossing compared with px, exactly: x = a.x + (py - a.y)(b.x - a.x)/(b.y - a.y)
        long long num = (long long)(py - a.y) * (b.x - a.x) + (long long)a.x * (b.y - a.y);
        long long den = b.y - a.y;
        // Both sides are multiplied by den to avoid division, so a negative den reverses the
        // comparison. For the edge (40, 30) to (40, 2) and px 10, num is -1120 and px * den is
        // -280, so the crossing lies to the right.
        bool right = den > 0 ? num > (long long)px * den : num < (long long)px * den;
        if (right)
            inside = !inside;
    }
    return inside;
}

TEST(ShapeTest, FilledPolygonsCoverExactlyTheirInteriorPoints)
{
    std::vector<std::vector<Point>> polygons = {
        { { 3, 2 }, { 40, 2 }, { 40, 30 }, { 3, 30 } },                      // a rectangle
        { { 10, 4 }, { 30, 4 }, { 30, 34 }, { 20, 19 }, { 10, 34 } },         // the fish-tail mark
        { { 5, 5 }, { 41, 12 }, { 17, 33 } },                                 // a triangle
        { { 2, 20 }, { 22, 1 }, { 42, 20 }, { 22, 8 } },                      // concave
        { { 2, 2 }, { 40, 30 }, { 40, 2 }, { 2, 30 } },                       // self-crossing bow tie
    };
    for (const auto& poly : polygons) {
        Canvas c(44, 36);
        // With no pen the outline adds nothing, and the black pixels are exactly what the brush
        // filled.
        c.dc->SelectObject(Pen::Stock(NULL_PEN));
        c.dc->SelectObject(Brush::Stock(BLACK_BRUSH));
        ASSERT_TRUE(c.dc->Polygon(poly));
        PixelSet expected = Expected(44, 36, [&](int x, int y) { return InsidePolygon(poly, x, y); });
        EXPECT_EQ(c.Pixels(RGB(0, 0, 0)), expected) << "polygon starting at " << poly[0].x << "," << poly[0].y;
    }
    // The rectangle polygon is exactly the half-open rectangle.
    Canvas c(44, 36);
    c.dc->SelectObject(Pen::Stock(NULL_PEN));
    c.dc->SelectObject(Brush::Stock(BLACK_BRUSH));
    // Compares the fill with plain bounds as well, so the result does not rest on InsidePolygon
    // alone.
    c.dc->Polygon(polygons[0]);
    EXPECT_EQ(c.Pixels(RGB(0, 0, 0)), Expected(44, 36, [](int x, int y) { return x >= 3 && x < 40 && y >= 2 && y < 30; }));
}

TEST(ShapeTest, HollowPolygonDrawsOnlyItsOutline)
{
    Canvas c(30, 30);
    // The initial black pen stays selected, so the black pixels found below come from the outline.
    c.dc->SelectObject(Brush::Stock(NULL_BRUSH));
    std::vector<Point> square = { { 5, 5 }, { 20, 5 }, { 20, 20 }, { 5, 20 } };
    ASSERT_TRUE(c.dc->Polygon(square));
    EXPECT_EQ(c.Pixels(RGB(0, 0, 0)), Expected(30, 30, [](int x, int y) {
        // The outline includes column 20 and row 20, which a filled polygon with these points
        // would leave out.
        bool onX = (x == 5 || x == 20) && y >= 5 && y <= 20;
        bool onY = (y == 5 || y == 20) && x >= 5 && x <= 20;
        return onX || onY;
    }));
}

TEST(ShapeTest, SquareCappedWideLinesCoverTheirBandAndHalfTheWidthBeyondEachEnd)
{
    struct Case {
        Point from, to;
        int width;
    } cases[] = {
        { { 10, 20 }, { 50, 20 }, 4 },
        { { 30, 8 }, { 30, 40 }, 3 },
        { { 52, 44 }, { 12, 44 }, 6 },
        { { 8, 10 }, { 47, 37 }, 5 },
    };
    for (const Case& k : cases) {
        Canvas c(64, 56);
        c.dc->SelectObject(Pen::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, k.width, RGB(0, 0, 0)));
        c.dc->MoveTo(k.from.x, k.from.y);
        ASSERT_TRUE(c.dc->LineTo(k.to.x, k.to.y));
        double dx = k.to.x - k.from.x, dy = k.to.y - k.from.y, len = std::hypot(dx, dy);
        // Kept as a fraction for odd widths: width 3 around x 30 spans 28.5 to 31.5, which takes
        // in columns 29, 30 and 31.
        double half = k.width / 2.0;
        PixelSet expected = Expected(64, 56, [&](int x, int y) {
            if (dx == 0 || dy == 0) {
                // Axis-aligned: [lesser end - w/2, greater end + w/2) along,
                // [centre - w/2, centre + w/2) across.
                int minX = std::min(k.from.x, k.to.x), maxX = std::max(k.from.x, k.to.x);
                int minY = std::min(k.from.y, k.to.y), maxY = std::max(k.from.y, k.to.y);
                return x >= minX - half && x < maxX + half && y >= minY - half && y < maxY + half;
            }
            // Slanted: the points strictly inside the rotated rectangle (none
            // of this line's lattice points lies on its edge).
            double along = ((x - k.from.x) * dx + (y - k.from.y) * dy) / len;
            double across = ((x - k.from.x) * -dy + (y - k.from.y) * dx) / len;
            return along > -half && along < len + half && across > -half && across < half;
        });
        EXPECT_EQ(c.Pixels(RGB(0, 0, 0)), expected) << "line to " << k.to.x << "," << k.to.y;
    }
    // A horizontal width-4 line from x 10 to 50 covers columns 8..51, rows 18..21.
    Canvas c(64, 56);
    c.dc->SelectObject(Pen::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, 4, RGB(0, 0, 0)));
    c.dc->MoveTo(10, 20);
    c.dc->LineTo(50, 20);
    EXPECT_EQ(c.Pixels(RGB(0, 0, 0)).size(), 44u * 4u);
}

TEST(ShapeTest, ThinLinesLeaveOutTheirEndPointAndFollowTheBinaryRasterOperation)
{
    // Spells out the operations as plain bit logic on the pen value p and the old pixel d.
    // R2_WHITE falls to the default, and the caller trims the result to 24 bits.
    auto model = [](int code, std::uint32_t p, std::uint32_t d) -> std::uint32_t {
        switch (code) {
        case R2_BLACK: return 0;
        case R2_NOTMERGEPEN: return ~(p | d);
        case R2_MASKNOTPEN: return ~p & d;
        case R2_NOTCOPYPEN: return ~p;
        case R2_MASKPENNOT: return p & ~d;
        case R2_NOT: return ~d;
        case R2_XORPEN: return p ^ d;
        case R2_NOTMASKPEN: return ~(p & d);
        case R2_MASKPEN: return p & d;
        case R2_NOTXORPEN: return ~(p ^ d);
        case R2_NOP: return d;
        case R2_MERGENOTPEN: return ~p | d;
        case R2_COPYPEN: return p;
        case R2_MERGEPENNOT: return p | ~d;
        case R2_MERGEPEN: return p | d;
        default: return ~0u;
        }
    };
    for (int code = R2_BLACK; code <= R2_WHITE; ++code) {
        // The canvases share a seed, so before holds the picture as it was when the line was
        // drawn.
        Canvas c(20, 3), before(20, 3);
        c.Randomise(40);
        before.Randomise(40);
        // The colour has ones and zeros in varied places, so that with random pixels underneath
        // the operations give different results.
        c.dc->SelectObject(Pen::CreatePen(PS_SOLID, 1, RGB(0x0F, 0xF0, 0x3C)));
        // Also confirms the initial mode, since a new canvas is made for each code.
        EXPECT_EQ(c.dc->SetROP2(code), R2_COPYPEN);
        c.dc->MoveTo(2, 1);
        c.dc->LineTo(17, 1);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 20; ++x) {
                std::uint32_t d = before.bitmap.Surface()->GetValue(x, y);
                // The line from x 2 to 17 changes 2 to 16. The 32-bit surface value has red in its
                // high byte, so RGB(0x0F, 0xF0, 0x3C) appears as 0x0FF03C, not in COLORREF order.
                std::uint32_t expected = (y == 1 && x >= 2 && x < 17) ? model(code, 0x0FF03C, d) & 0xFFFFFF : d;
                ASSERT_EQ(c.bitmap.Surface()->GetValue(x, y), expected) << "R2 " << code << " at " << x;
            }
        }
    }
    Canvas c(4, 4);
    // 0 and 17 lie just outside the codes looped over above, and a refusal returns 0.
    EXPECT_EQ(c.dc->SetROP2(0), 0);
    EXPECT_EQ(c.dc->SetROP2(17), 0);
}

TEST(ShapeTest, BandDrawnTwiceWithNotXorPenRestoresEveryPixel)
{
    // The 1-bit run exercises the trimming of inverted values to the pixel's depth.
    for (int bpp : { 32, 1 }) {
        Canvas c(40, 30, bpp), before(40, 30, bpp);
        c.Randomise(41);
        before.Randomise(41);
        c.dc->SelectObject(Brush::Stock(NULL_BRUSH));
        // Black has value 0, so ~(0 ^ d) is ~d and the pen inverts. A second pass gives ~~d, which
        // is the old pixel.
        c.dc->SetROP2(R2_NOTXORPEN);
        ASSERT_TRUE(c.dc->Rectangle(4, 3, 33, 25));
        // A black pen inverts the band's outline, once per pixel.
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                // The cosmetic outline stops at right - 1 and bottom - 1, here 32 and 24. A corner
                // inverted twice in one call would keep its old value and fail.
                bool edge = ((x == 4 || x == 32) && y >= 3 && y <= 24) || ((y == 3 || y == 24) && x >= 4 && x <= 32);
                std::uint32_t d = before.bitmap.Surface()->GetValue(x, y);
                std::uint32_t mask = c.bitmap.Surface()->ValueMask();
                ASSERT_EQ(c.bitmap.Surface()->GetValue(x, y), edge ? (~d & mask) : d) << x << "," << y;
            }
        }
        ASSERT_TRUE(c.dc->Rectangle(4, 3, 33, 25));
        // Compares the bit buffers whole, not pixel by pixel, after the second pass.
        EXPECT_EQ(std::vector<std::uint8_t>(c.bitmap.Surface()->Bits().begin(), c.bitmap.Surface()->Bits().end()),
            std::vector<std::uint8_t>(before.bitmap.Surface()->Bits().begin(), before.bitmap.Surface()->Bits().end()));
    }
}

TEST(ShapeTest, RectanglesFrameAndFillAsThePlatformDoes)
{
    // Cosmetic pen: outline through (l, t) and (r - 1, b - 1), brush inside.
    Canvas c(20, 20);
    c.dc->SelectObject(Brush::CreateSolidBrush(RGB(0, 0, 255)));
    c.dc->Rectangle(2, 3, 12, 9);
    EXPECT_EQ(c.Pixels(RGB(0, 0, 0)), Expected(20, 20, [](int x, int y) {
        return ((x == 2 || x == 11) && y >= 3 && y <= 8) || ((y == 3 || y == 8) && x >= 2 && x <= 11);
    }));
    EXPECT_EQ(c.Pixels(RGB(0, 0, 255)), Expected(20, 20, [](int x, int y) { return x > 2 && x < 11 && y > 3 && y < 8; }));

    // A geometric pen of width t around the rectangle inset by t / 2 covers
    // a band of t pixels inside the outer rectangle, on every side alike.
    Canvas g(100, 60);
    g.dc->SelectObject(Pen::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, 4, RGB(0, 0, 0)));
    g.dc->SelectObject(Brush::CreateSolidBrush(RGB(0, 255, 0)));
    // The width-4 pen reaches two pixels to either side of the edges, covering columns 0 to 3 and
    // 96 to 99 and rows 0 to 3 and 56 to 59.
    g.dc->Rectangle(2, 2, 98, 58);
    EXPECT_EQ(g.Pixels(RGB(0, 0, 0)), Expected(100, 60, [](int x, int y) {
        bool outer = x >= 0 && x < 100 && y >= 0 && y < 60;
        bool inner = x >= 4 && x < 96 && y >= 4 && y < 56;
        return outer && !inner;
    }));
    // The brush fills out to the rectangle's edges, but the pen is painted later and hides the
    // margin. Columns 4 to 95 and rows 4 to 55 stay green, hence 92 by 52.
    EXPECT_EQ(g.Pixels(RGB(0, 255, 0)).size(), 92u * 52u);

    // FillRect and FrameRect ignore the raster operation.
    Canvas f(10, 10);
    // On white, R2_NOT would give black too, except at the corners: two strips meet there and
    // would invert the pixel back to white.
    f.dc->SetROP2(R2_NOT);
    f.dc->FrameRect({ 1, 1, 9, 9 }, Brush::Stock(BLACK_BRUSH));
    EXPECT_EQ(f.Pixels(RGB(0, 0, 0)), Expected(10, 10, [](int x, int y) {
        return (x == 1 || x == 8 || y == 1 || y == 8) && x >= 1 && x <= 8 && y >= 1 && y <= 8;
    }));
}

TEST(DeviceContextTest, SelectionReturnsWhatWasSelectedAndCompatibleBitmapsFollowIt)
{
    auto dc = DC::CreateCompatibleDC(nullptr);
    // Holding this handle keeps the initial bitmap available to be selected back later.
    Bitmap stock = dc->GetCurrentBitmap();
    EXPECT_EQ(stock.GetSize(), (Size { 1, 1 }));
    // The depth follows the selected bitmap, so a compatible bitmap is monochrome until a colour
    // one is selected.
    EXPECT_EQ(CreateCompatibleBitmap(*dc, 8, 8).Surface()->BitsPerPixel(), 1);
    Bitmap colour = CreateBitmap(8, 8, 1, 32, nullptr);
    // Handles compare by identity, so this shows that the very object selected before comes back.
    EXPECT_EQ(dc->SelectObject(colour), stock);
    EXPECT_EQ(CreateCompatibleBitmap(*dc, 8, 8).Surface()->BitsPerPixel(), 32);
    EXPECT_EQ(dc->SelectObject(stock), colour);
    EXPECT_FALSE(dc->SelectObject(Bitmap()));

    Pen pen = Pen::CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    Pen first = dc->SelectObject(pen);
    EXPECT_EQ(first, Pen::Stock(BLACK_PEN));
    EXPECT_EQ(dc->SelectObject(first), pen);

    Palette palette = Palette::CreatePalette(0x300, { { 1, 2, 3, 0 }, { 4, 5, 6, 0 } });
    ASSERT_TRUE(palette);
    Palette previous = dc->SelectPalette(palette, false);
    EXPECT_EQ(previous, Palette::Default());
    // The palette above has two entries, and realizing reports that count.
    EXPECT_EQ(dc->RealizePalette(), 2);
    EXPECT_EQ(dc->SelectPalette(previous, true), palette);
    EXPECT_FALSE(Palette::CreatePalette(0x200, { { 1, 2, 3, 0 } }));

    Bitmap window = CreateBitmap(10, 10, 1, 32, nullptr);
    auto wdc = DC::CreateForSurface(window);
    // A surface context takes its depth from the surface it was given.
    EXPECT_EQ(CreateCompatibleBitmap(*wdc, 4, 4).Surface()->BitsPerPixel(), 32);
    EXPECT_FALSE(wdc->SelectObject(colour)); // only memory device contexts select bitmaps
    // No document device is attached, so the call reports an error.
    EXPECT_EQ(wdc->StartDoc({}), SP_ERROR);

    // The values returned by these first setter calls also confirm the initial modes.
    EXPECT_EQ(dc->SetBkMode(TRANSPARENT), OPAQUE);
    // A refused mode gives 0, which is not a valid mode.
    EXPECT_EQ(dc->SetBkMode(7), 0);
    EXPECT_EQ(dc->SetStretchBltMode(COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(dc->SetStretchBltMode(4), 0);
    EXPECT_EQ(dc->SetMapMode(MM_TEXT), MM_TEXT);
    EXPECT_EQ(dc->SetMapMode(2), 0);
}

// A 4-bit bottom-up DIB in memory, as the dictionary control keeps one:
// pixel (x, y) of the picture has index (x + 2y) % 4 of a grey table.
struct GreyDib {
    BitmapInfo info;
    std::vector<std::uint8_t> bits;
    GreyDib(int w, int h)
    {
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = h;
        info.bmiHeader.biBitCount = 4;
        info.bmiColors = { { 0, 0, 0, 0 }, { 85, 85, 85, 0 }, { 170, 170, 170, 0 }, { 255, 255, 255, 0 } };
        // Indices used are 0 to 3, but a 4-bit pixel can address 16 colours, so the table is
        // filled up to that size.
        info.bmiColors.resize(16);
        // DIB rows are padded to four bytes: 9 pixels of 4 bits need 5 bytes and take 8.
        int row = int(DibRowBytes(w, 4));
        bits.assign(std::size_t(row * h), 0);
        // Picture row y is stored at row h - 1 - y, so with h 7 the top row comes last in memory.
        // Even columns use the high half of a byte and odd ones the low half; they can be or-ed in
        // because the bits start cleared.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bits[std::size_t((h - 1 - y) * row + x / 2)] |= std::uint8_t(Index(x, y) << (x % 2 ? 0 : 4));
    }
    // Moving by one column changes the index by 1 and by one row changes it by 2, so a picture
    // displaced by one pixel either way is wrong everywhere.
    static int Index(int x, int y) { return (x + 2 * y) % 4; }
    static COLORREF Color(int x, int y) { int v = 85 * Index(x, y); return RGB(v, v, v); }
};

TEST(DibCallTest, SetDIBitsToDeviceCopiesTheSourceRectangleCountedFromTheBottom)
{
    GreyDib dib(9, 7);
    Canvas c(20, 20, 32, RGB(9, 9, 9));
    // Source rectangle (2, 1)-(6, 5) of the picture, as the DIB's painter
    // passes it: source y = height - bottom.
    int n = c.dc->SetDIBitsToDevice(10, 11, 4, 4, 2, 7 - 5, 0, 7, dib.bits.data(), dib.bits.size(), dib.info,
        DIB_RGB_COLORS);
    // The result counts the scans supplied, not the four rows of the rectangle drawn.
    EXPECT_EQ(n, 7);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= 10 && x < 14 && y >= 11 && y < 15;
            // Source y 2 from the bottom with height 4 starts at picture row 7 - 2 - 4 = 1, so
            // (10, 11) must show picture pixel (2, 1).
            ASSERT_EQ(c.dc->GetPixel(x, y), inside ? GreyDib::Color(x - 10 + 2, y - 11 + 1) : RGB(9, 9, 9)) << x << "," << y;
        }

    // Only the scans the bits hold are drawn: scans 0..2 are the bottom three rows.
    Canvas part(9, 7, 32, RGB(9, 9, 9));
    int row = int(DibRowBytes(9, 4));
    // The bits handed over are three rows long, though the header still describes seven.
    EXPECT_EQ(part.dc->SetDIBitsToDevice(0, 0, 9, 7, 0, 0, 0, 3, dib.bits.data(), std::size_t(3 * row), dib.info,
                  DIB_RGB_COLORS),
        3);
    // Three scans from the bottom cover rows 4 to 6; the rows above must keep the canvas colour.
    for (int y = 0; y < 7; ++y)
        ASSERT_EQ(part.dc->GetPixel(4, y), y >= 4 ? GreyDib::Color(4, y) : RGB(9, 9, 9)) << y;

    // Bits shorter than the scans they claim are refused.
    EXPECT_EQ(part.dc->SetDIBitsToDevice(0, 0, 9, 7, 0, 0, 0, 7, dib.bits.data(), dib.bits.size() - 1, dib.info,
                  DIB_RGB_COLORS),
        0);
}

TEST(DibCallTest, StretchDIBitsScalesBottomUpAndTopDownDibsAlike)
{
    GreyDib dib(8, 6);
    Canvas up(16, 12);
    // COLORONCOLOR repeats pixels when enlarging, so at twice the size pixel (x, y) must equal
    // picture pixel (x / 2, y / 2) with no blending.
    up.dc->SetStretchBltMode(COLORONCOLOR);
    EXPECT_EQ(up.dc->StretchDIBits(0, 0, 16, 12, 0, 0, 8, 6, dib.bits.data(), dib.bits.size(), dib.info,
                  DIB_RGB_COLORS, SRCCOPY),
        6);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(up.dc->GetPixel(x, y), GreyDib::Color(x / 2, y / 2));

    // The same picture stored top-down.
    BitmapInfo info = dib.info;
    // The negative height marks the rows as top-down; the size of the picture is unchanged.
    info.bmiHeader.biHeight = -6;
    int row = int(DibRowBytes(8, 4));
    std::vector<std::uint8_t> topDown(dib.bits.size());
    // Reverses the row order: stored row 5 of the bottom-up DIB is the top of the picture and
    // becomes row 0.
    for (int y = 0; y < 6; ++y)
        std::copy_n(dib.bits.begin() + (5 - y) * row, row, topDown.begin() + y * row);
    Canvas down(16, 12);
    down.dc->SetStretchBltMode(COLORONCOLOR);
    down.dc->StretchDIBits(0, 0, 16, 12, 0, 0, 8, 6, topDown.data(), topDown.size(), info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(std::vector<std::uint8_t>(up.bitmap.Surface()->Bits().begin(), up.bitmap.Surface()->Bits().end()),
        std::vector<std::uint8_t>(down.bitmap.Surface()->Bits().begin(), down.bitmap.Surface()->Bits().end()));

    // The six rows take 24 bytes, so 10 are too few.
    EXPECT_EQ(up.dc->StretchDIBits(0, 0, 16, 12, 0, 0, 8, 6, dib.bits.data(), 10, dib.info, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(DibCallTest, CreateDIBitmapMakesADeviceBitmapOfTheContextsFormat)
{
    GreyDib dib(5, 3);
    Bitmap window = CreateBitmap(10, 10, 1, 32, nullptr);
    auto wdc = DC::CreateForSurface(window);
    // The 4-bit DIB must become a 32-bit bitmap, because the depth comes from the context and not
    // from the header.
    Bitmap b = CreateDIBitmap(*wdc, dib.info.bmiHeader, CBM_INIT, dib.bits.data(), dib.bits.size(), dib.info,
        DIB_RGB_COLORS);
    ASSERT_TRUE(b);
    BITMAP bm;
    ASSERT_TRUE(b.GetBitmap(&bm));
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmWidth, 5);
    EXPECT_EQ(bm.bmHeight, 3);
    // The window's context cannot select bitmaps, so a memory context is needed to read the pixels
    // back.
    auto dc = DC::CreateCompatibleDC(wdc.get());
    dc->SelectObject(b);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(dc->GetPixel(x, y), GreyDib::Color(x, y));
    // A row of 5 pixels takes 4 bytes with padding, so three rows need 12 and 3 must be refused.
    EXPECT_FALSE(CreateDIBitmap(*wdc, dib.info.bmiHeader, CBM_INIT, dib.bits.data(), 3, dib.info, DIB_RGB_COLORS));
}

TEST(BitmapTest, DeviceBitmapsTakeWordAlignedRowsAndReportThem)
{
    // A 33-pixel-wide 1-bit picture of 8 bytes per row, as the TIFF reader
    // hands over a 64-pixel bitmap.
    std::vector<std::uint8_t> rows(16, 0);
    rows[0] = 0x80;      // pixel (0, 0)
    // Byte 4 of the second row starts at pixel 32, and 0x40 is the second bit from the left.
    rows[8 + 4] = 0x40;  // pixel (33, 1)
    Bitmap b = CreateBitmap(64, 2, 1, 1, rows.data());
    BITMAP bm;
    ASSERT_TRUE(b.GetBitmap(&bm));
    EXPECT_EQ(bm.bmWidthBytes, 8);
    EXPECT_EQ(b.Surface()->GetValue(0, 0), 1u);
    EXPECT_EQ(b.Surface()->GetValue(33, 1), 1u);
    // A clear neighbour shows that the bit order within the byte is right.
    EXPECT_EQ(b.Surface()->GetValue(32, 1), 0u);
    std::vector<std::uint8_t> back(16);
    // The result is the number of bytes copied, and the rows must come back unchanged.
    EXPECT_EQ(b.GetBitmapBits(16, back.data()), 16);
    EXPECT_EQ(back, rows);

    // Refused in turn are a width of zero, two planes, a width of 70000 and a depth of 16 bits.
    EXPECT_FALSE(CreateBitmap(0, 5, 1, 1, nullptr));
    EXPECT_FALSE(CreateBitmap(5, 5, 2, 1, nullptr));
    EXPECT_FALSE(CreateBitmap(70000, 5, 1, 1, nullptr));
    EXPECT_FALSE(CreateBitmap(5, 5, 1, 16, nullptr));
}

} // namespace
} // namespace plat
