/*
 * Runs the lens with small generated pictures and checks single pixels of the result. Page,
 * magnified view and frame have colours that cannot be confused, so a pixel tells which layer it
 * came from, and in the magnified view also from which position. Because the first draw only
 * records a point, the drawing tests draw twice before they look at the lens. The pictures are
 * written to a temporary folder and loaded through Setup, so file loading and the choice of
 * variant are covered too.
 */
#include "controls/pageview/model/magnifier_lens.h"

#include "controls/pageview/model/page_test_support.h"

#include "platform/gdi/bmp_file.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/version/os_version.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using page_test::PixelAt;
using plat::RGB;

// An even size, so the lens reaches exactly 10 pixels to each side of its point.
constexpr int kLens = 20;
constexpr plat::COLORREF kWhite = RGB(255, 255, 255);
constexpr plat::COLORREF kBlack = RGB(0, 0, 0);
constexpr plat::COLORREF kFrame = RGB(200, 0, 0);
// Its blue part of 128 sets the page apart from the magnified view, where blue is 7 throughout.
constexpr plat::COLORREF kPage = RGB(128, 128, 128);

// Lens-local areas: the glass is the 12 x 12 square from 4 to 16, the
// frame the ring around it out to the 16 x 16 square from 2 to 18.
bool InGlass(int x, int y) { return x >= 4 && x < 16 && y >= 4 && y < 16; }
bool InLens(int x, int y) { return x >= 2 && x < 18 && y >= 2 && y < 18; }
// A ring two pixels wide; the outermost two pixels of the picture belong to neither area and must
// leave the page visible.
bool InFrame(int x, int y) { return InLens(x, y) && !InGlass(x, y); }

// Fills the bitmap pixel by pixel from a function of the lens-local position, at the requested
// depth. The tests ask for one bit only with black and white, which that depth can hold.
plat::Bitmap Picture(int bitsPerPixel, const std::function<plat::COLORREF(int, int)>& colour)
{
    plat::Bitmap bitmap = plat::CreateBitmap(kLens, kLens, 1, bitsPerPixel, nullptr);
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(bitmap);
    for (int y = 0; y < kLens; ++y)
        for (int x = 0; x < kLens; ++x)
            dc->FillRect({ x, y, x + 1, y + 1 }, plat::Brush::CreateSolidBrush(colour(x, y)));
    return bitmap;
}

// The three pictures of a variant, as the skin generator draws them.
void WritePictures(const std::filesystem::path& folder, LensVariant variant, int maskBits)
{
    // maskBits affects only the two NT masks: with 24 they have to pass through the lens's own
    // conversion to one bit.
    if (variant == LensVariant::Nt) {
        // A: black on the glass; B: black on the frame; C: the frame picture.
        ASSERT_TRUE(plat::WriteBmpFile(folder / kNtLensPictures.a,
            Picture(maskBits, [](int x, int y) { return InGlass(x, y) ? kBlack : kWhite; })));
        ASSERT_TRUE(plat::WriteBmpFile(folder / kNtLensPictures.b,
            Picture(maskBits, [](int x, int y) { return InFrame(x, y) ? kBlack : kWhite; })));
        // The frame colour fills the whole picture, since mask B alone cuts the ring out of it.
        ASSERT_TRUE(plat::WriteBmpFile(folder / kNtLensPictures.c, Picture(24, [](int, int) { return kFrame; })));
    } else {
        // A: white inside the glass, black outside; B: black where the lens
        // is; C: the frame on black.
        ASSERT_TRUE(plat::WriteBmpFile(folder / kWin9xLensPictures.a,
            Picture(24, [](int x, int y) { return InGlass(x, y) ? kWhite : kBlack; })));
        // Black covers glass and ring together, because both are added by OR afterwards and need a
        // cleared ground.
        ASSERT_TRUE(plat::WriteBmpFile(folder / kWin9xLensPictures.b,
            Picture(24, [](int x, int y) { return InLens(x, y) ? kBlack : kWhite; })));
        // Black everywhere but on the ring, so that OR leaves glass and page as they are.
        ASSERT_TRUE(plat::WriteBmpFile(folder / kWin9xLensPictures.c,
            Picture(24, [](int x, int y) { return InFrame(x, y) ? kFrame : kBlack; })));
    }
}

std::unique_ptr<plat::DC> Surface(int width, int height, int bitsPerPixel)
{
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(plat::CreateBitmap(width, height, 1, bitsPerPixel, nullptr));
    return dc;
}

// Page 200 x 200 in grey; the magnified view 600 x 600 tells its own
// coordinates by its colour.
struct Sources {
    // The sizes give a scale of 600 / 200 = 3. Red and green repeat after 256 pixels, so a colour
    // fixes a position only modulo 256, which is enough for the source area near (155, 149).
    Sources()
        : page(Surface(200, 200, 32))
        , magnified(Surface(600, 600, 32))
    {
        page->FillRect({ 0, 0, 200, 200 }, plat::Brush::CreateSolidBrush(kPage));
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 600; ++x)
                magnified->FillRect({ x, y, x + 1, y + 1 }, plat::Brush::CreateSolidBrush(RGB(x % 256, y % 256, 7)));
    }
    // The lens only borrows these two, so they have to stay alive for as long as it draws.
    std::unique_ptr<plat::DC> page;
    std::unique_ptr<plat::DC> magnified;
};

TEST(MagnifierLens, MovingGivesTheOffsetInsideTheDirtyRectangle)
{
    TempDir folder;
    WritePictures(folder.Path(), LensVariant::Nt, 1);
    CMagnifierLens lens;
    lens.Setup(folder.Path());
    ASSERT_EQ(lens.LensSize(), (plat::Size { kLens, kLens }));

    // There is no earlier position yet, so the rectangle is set but nothing is reported as moved.
    EXPECT_FALSE(lens.Move({ 50, 50 }));
    EXPECT_EQ(lens.LensRect(), (plat::Rect { 40, 40, 60, 60 }));
    EXPECT_TRUE(lens.Move({ 55, 53 }));
    EXPECT_EQ(lens.Offset(), (plat::Point { 5, 3 }));
    // The old lens covers 40 to 60 both ways, the new one 45 to 65 across and 43 to 63 down;
    // together they reach from (40, 40) to (65, 63).
    EXPECT_EQ(lens.DirtyRect(), (plat::Rect { 40, 40, 65, 63 }));
    // Moving back left and up puts the lens at the dirty rectangle's corner.
    EXPECT_TRUE(lens.Move({ 50, 50 }));
    EXPECT_EQ(lens.Offset(), (plat::Point { 0, 0 }));
    EXPECT_EQ(lens.DirtyRect(), (plat::Rect { 40, 40, 65, 63 }));
    // A point left of or above the client counts as 0.
    EXPECT_TRUE(lens.Move({ -8, -3 }));
    EXPECT_EQ(lens.LastPoint(), (plat::Point { 0, 0 }));
    // Only the point is clamped. The rectangle around it may still reach beyond the client's edge.
    EXPECT_EQ(lens.LensRect(), (plat::Rect { -10, -10, 10, 10 }));
}

struct Variant {
    const char* name;
    LensVariant variant;
    int maskBits;
};

TEST(MagnifierLens, DrawsTheMagnifiedViewInTheGlassAndTheFrameAroundIt)
{
    const Variant variants[] = {
        { "NT family, 1-bit masks", LensVariant::Nt, 1 },
        { "NT family, masks drawn in colour", LensVariant::Nt, 24 },
        { "the other family", LensVariant::Win9x, 24 },
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        // An optional lets the NT rows go without an override while the replaced version, where
        // there is one, lasts through Setup, which reads it.
        std::optional<plat::ScopedOsVersion> version;
        if (v.variant == LensVariant::Win9x)
            version.emplace(plat::ScopedOsVersion::Windows9x());
        TempDir folder;
        WritePictures(folder.Path(), v.variant, v.maskBits);
        CMagnifierLens lens;
        lens.Setup(folder.Path());
        // Checked before drawing, since the pictures written above fit only this variant.
        ASSERT_EQ(lens.Variant(), v.variant);
        Sources sources;
        lens.SetSources(sources.page.get(), sources.magnified.get());

        std::unique_ptr<plat::DC> target = Surface(200, 200, 32);
        target->FillRect({ 0, 0, 200, 200 }, plat::Brush::Stock(plat::WHITE_BRUSH));
        const plat::BitmapSurface& shown = *target->TargetSurface();
        lens.Draw(*target, { 50, 50 });
        // The target starts white, so any page grey would show that the first call had painted
        // something.
        EXPECT_FALSE(page_test::HasColour(shown, shown.Bounds(), kPage)) << "the first draw draws nothing";

        lens.Draw(*target, { 55, 53 });
        // The new lens stands at (45, 43); its source in the magnified view
        // is (2 x 20 x 0.5 + 3 x 45, 2 x 20 x 0.5 + 3 x 43) = (155, 149).
        EXPECT_EQ(PixelAt(shown, 45 + 10, 43 + 10), RGB(165, 159, 7)) << "glass centre";
        // Column 4 is the first of the glass and row 15 the last. The colour follows from the
        // source corner: 155 + 4 = 159 and 149 + 15 = 164.
        EXPECT_EQ(PixelAt(shown, 45 + 4, 43 + 15), RGB(159, 164, 7)) << "glass corner";
        // Columns 2 and 17 are the outer edges of the ring, so a frame shifted or cut by one pixel
        // would be noticed.
        EXPECT_EQ(PixelAt(shown, 45 + 2, 43 + 10), kFrame) << "frame";
        EXPECT_EQ(PixelAt(shown, 45 + 17, 43 + 17), kFrame) << "frame";
        EXPECT_EQ(PixelAt(shown, 45 + 0, 43 + 0), kPage) << "outside the lens";
        // This point lies in the old lens but not in the new one, so it shows the page only if the
        // dirty rectangle includes the old position.
        EXPECT_EQ(PixelAt(shown, 41, 41), kPage) << "where the old lens stood";
        EXPECT_EQ(PixelAt(shown, 39, 41), kWhite) << "outside the dirty rectangle";
        // The right edge is exclusive: the dirty rectangle ends at 65, so column 65 itself is left
        // alone.
        EXPECT_EQ(PixelAt(shown, 65, 50), kWhite) << "outside the dirty rectangle";
    }
}

TEST(MagnifierLens, MonochromeRenderingsTakeTheGivenColours)
{
    TempDir folder;
    WritePictures(folder.Path(), LensVariant::Nt, 1);
    CMagnifierLens lens;
    lens.Setup(folder.Path());
    std::unique_ptr<plat::DC> page = Surface(100, 100, 1);
    std::unique_ptr<plat::DC> magnified = Surface(300, 300, 1);
    page->FillRect({ 0, 0, 100, 100 }, plat::Brush::Stock(plat::WHITE_BRUSH));
    magnified->FillRect({ 0, 0, 300, 300 }, plat::Brush::Stock(plat::BLACK_BRUSH));
    lens.SetSources(page.get(), magnified.get());
    std::unique_ptr<plat::DC> target = Surface(100, 100, 32);
    // The paper is neither black nor white, and the ink is white although its source pixels are
    // black. Either result can only come from the colours passed in.
    const plat::COLORREF paper = RGB(22, 58, 89);
    const plat::COLORREF ink = RGB(255, 255, 255);
    lens.DrawWithColours(*target, { 40, 40 }, paper, ink);
    lens.DrawWithColours(*target, { 41, 41 }, paper, ink);
    const plat::BitmapSurface& shown = *target->TargetSurface();
    // The lens now starts at 41 - 10 = 31, so this point is its centre, inside the glass. A clear
    // source bit takes the text colour.
    EXPECT_EQ(PixelAt(shown, 41, 41), ink);       // black magnified ink
    EXPECT_EQ(PixelAt(shown, 31 + 0, 31 + 0), paper); // white paper under the lens corner
}

TEST(MagnifierLens, WithoutPicturesOnlyThePageShows)
{
    struct Case {
        const char* name;
        bool writePictures;
        std::optional<plat::OSVERSIONINFO> version;
    } const cases[] = {
        { "missing files", false, std::nullopt },
        { "an unknown platform", true, plat::OSVERSIONINFO { 3, 1, 0, plat::VER_PLATFORM_WIN32s, u"" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<plat::ScopedOsVersion> version;
        if (c.version)
            version.emplace(*c.version);
        TempDir folder;
        // The second case has its pictures in place, so an empty lens there comes from the
        // platform and not from missing files.
        if (c.writePictures)
            WritePictures(folder.Path(), LensVariant::Nt, 1);
        CMagnifierLens lens;
        lens.Setup(folder.Path());
        EXPECT_EQ(lens.LensSize(), (plat::Size { 0, 0 }));
        Sources sources;
        lens.SetSources(sources.page.get(), sources.magnified.get());
        // The window shows the page; the lens adds nothing to it.
        std::unique_ptr<plat::DC> target = Surface(200, 200, 32);
        target->FillRect({ 0, 0, 200, 200 }, plat::Brush::CreateSolidBrush(kPage));
        lens.Draw(*target, { 50, 50 });
        // A 0 x 0 lens still has a dirty rectangle, here (50, 50) - (60, 60) between the two
        // points, and it is repainted with the page alone.
        lens.Draw(*target, { 60, 60 });
        EXPECT_FALSE(page_test::AnyPixel(*target->TargetSurface(), { 0, 0, 200, 200 },
            [](plat::COLORREF c) { return c != kPage; }));
    }
}

} // namespace
