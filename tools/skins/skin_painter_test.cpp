#include "tools/skins/skin_painter.h"

#include "tools/skins/skin_catalog.h"
#include "tools/skins/skin_text.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi_constants.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace skins {
namespace {

using plat::RGB;

std::vector<std::uint8_t> Pixels(const plat::Bitmap& bitmap)
{
    auto bits = bitmap.Surface()->Bits();
    return { bits.begin(), bits.end() };
}

std::string Folder(const std::string& path) { return path.substr(0, path.rfind('\\') + 1); }

// The states of one face (the files of one button in one folder) must look
// different, or a state change would not show.
TEST(SkinPainter, TheStatesOfAFaceAllDiffer)
{
    using Key = std::tuple<std::string, int, std::u16string, int, int, plat::COLORREF>;
    std::map<Key, std::vector<const SkinEntry*>> faces;
    for (const SkinEntry& e : Catalog().entries) {
        if (e.style == SkinStyle::Button || e.style == SkinStyle::Toggle || e.style == SkinStyle::MenuItem
            || e.style == SkinStyle::Choice)
            faces[{ Folder(e.path) + e.usedBy, int(e.style), e.text, e.width, e.height, e.face }].push_back(&e);
    }
    int fourStates = 0;
    for (const auto& [key, entries] : faces) {
        std::set<SkinState> states;
        for (const SkinEntry* e : entries)
            states.insert(e->state);
        if (states.size() < 2)
            continue;
        fourStates += states.size() == 4;
        std::map<SkinState, std::vector<std::uint8_t>> drawn;
        for (const SkinEntry* e : entries)
            drawn[e->state] = Pixels(DrawSkin(*e));
        for (auto a = drawn.begin(); a != drawn.end(); ++a)
            for (auto b = std::next(a); b != drawn.end(); ++b)
                EXPECT_NE(a->second, b->second) << entries.front()->path << ": states " << int(a->first) << " and "
                                                << int(b->first) << " look the same";
    }
    EXPECT_GT(fourStates, 20);
}

// Every label, title and text line leaves ink: without its text the
// picture is different.
TEST(SkinPainter, TextsLeaveInk)
{
    int texts = 0;
    for (const SkinEntry& e : Catalog().entries) {
        if (e.text.empty() && e.labels.empty())
            continue;
        ++texts;
        SkinEntry bare = e;
        bare.text.clear();
        bare.labels.clear();
        EXPECT_NE(Pixels(DrawSkin(e)), Pixels(DrawSkin(bare))) << e.path;
        for (std::size_t i = 0; i < e.labels.size(); ++i) {
            SkinEntry without = e;
            without.labels.erase(without.labels.begin() + std::ptrdiff_t(i));
            EXPECT_NE(Pixels(DrawSkin(e)), Pixels(DrawSkin(without))) << e.path << " label " << i;
        }
    }
    EXPECT_GT(texts, 300);
}

// A character that the page font lacks would leave a gap in its label.
TEST(SkinPainter, EveryCharacterOfTheTextsHasAGlyph)
{
    ASSERT_FALSE(plat::PageFontFamily().empty()) << "no CJK face installed";
    std::set<char16_t> chars;
    for (const SkinEntry& e : Catalog().entries) {
        for (char16_t c : e.text)
            chars.insert(c);
        for (const SkinLabel& l : e.labels)
            for (char16_t c : l.text)
                chars.insert(c);
    }
    for (char16_t blank : { u'\n', u' ', u'\u3000' })
        chars.erase(blank);
    for (char16_t c : chars) {
        SkinCanvas canvas(40, 40, 1);
        canvas.Fill(canvas.Bounds(), RGB(255, 255, 255));
        DrawAt(canvas, 4, 4, std::u16string(1, c), { 24, 400, RGB(0, 0, 0) });
        plat::Bitmap drawn = canvas.TakeBitmap();
        int ink = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ink += drawn.Surface()->GetValue(x, y) == 0;
        EXPECT_GT(ink, 0) << "U+" << std::hex << int(c);
    }
}

const SkinEntry& Entry(const std::string& path)
{
    for (const SkinEntry& e : Catalog().entries)
        if (e.path == path)
            return e;
    throw std::runtime_error("no entry " + path);
}

// A memory device context over a new 24-bit bitmap filled with one colour.
struct Surface {
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
    plat::Bitmap bitmap;
    Surface(int w, int h, plat::COLORREF colour)
    {
        bitmap = plat::CreateBitmap(w, h, 1, 24, nullptr);
        dc->SelectObject(bitmap);
        dc->FillRect({ 0, 0, w, h }, plat::Brush::CreateSolidBrush(colour));
    }
    explicit Surface(const plat::Bitmap& picture) : bitmap(picture) { dc->SelectObject(bitmap); }
    plat::COLORREF At(int x, int y) const { return dc->GetPixel(x, y); }
};

constexpr plat::COLORREF kPage = RGB(0, 0, 255);
constexpr plat::COLORREF kMagnified = RGB(255, 0, 0);

// The lens as the page view draws it with masked transfers (0xCCAA0020:
// 0 bits copy, 1 bits keep) and, on the other system family, with AND and
// OR transfers: the glass shows the magnified page, the ring the frame
// picture, and the page stays outside the lens.
TEST(SkinPainter, LensPiecesComposeALensBothWays)
{
    const SkinEntry& glassMask = Entry("image\\mag\\magnt02.bmp");
    const SkinEntry& frameMask = Entry("image\\mag\\magnt03.bmp");
    const SkinEntry& framePicture = Entry("image\\mag\\magnt01.bmp");
    int n = glassMask.width;
    int centre = n / 2;
    int ring = n / 2 - 5;   // on the frame, to the right of the centre
    Surface frame(DrawSkin(framePicture));

    Surface masked(n, n, kPage);
    Surface magnified(n, n, kMagnified);
    ASSERT_TRUE(masked.dc->MaskBlt(0, 0, n, n, magnified.dc.get(), 0, 0, DrawSkin(glassMask), 0, 0, 0xCCAA0020));
    ASSERT_TRUE(masked.dc->MaskBlt(0, 0, n, n, frame.dc.get(), 0, 0, DrawSkin(frameMask), 0, 0, 0xCCAA0020));

    Surface anded(n, n, kPage);
    Surface hole(DrawSkin(Entry("image\\mag\\magmt02.bmp")));
    Surface glass(DrawSkin(Entry("image\\mag\\magmt01.bmp")));
    Surface frameOnBlack(DrawSkin(Entry("image\\mag\\magmt03.bmp")));
    Surface temp(n, n, kMagnified);
    anded.dc->BitBlt(0, 0, n, n, hole.dc.get(), 0, 0, plat::SRCAND);
    temp.dc->BitBlt(0, 0, n, n, glass.dc.get(), 0, 0, plat::SRCAND);
    anded.dc->BitBlt(0, 0, n, n, temp.dc.get(), 0, 0, plat::SRCPAINT);
    anded.dc->BitBlt(0, 0, n, n, frameOnBlack.dc.get(), 0, 0, plat::SRCPAINT);

    for (const Surface* lens : { &masked, &anded }) {
        EXPECT_EQ(lens->At(centre, centre), kMagnified);
        EXPECT_EQ(lens->At(centre + 20, centre - 30), kMagnified);
        EXPECT_EQ(lens->At(0, 0), kPage);
        EXPECT_EQ(lens->At(n - 1, n - 1), kPage);
        EXPECT_EQ(lens->At(centre + ring, centre), frame.At(centre + ring, centre));
        EXPECT_NE(lens->At(centre + ring, centre), RGB(0, 0, 0));
    }
}

// The bookmark marker: the page ANDed with the mask, then ORed with the
// picture, keeps the page around the ribbon and shows the ribbon whole.
TEST(SkinPainter, BookmarkMaskAndPictureMark)
{
    const SkinEntry& pictureEntry = Entry("dll\\folioc.res\\bitmap\\203.bmp");
    const SkinEntry& maskEntry = Entry("dll\\folioc.res\\bitmap\\204.bmp");
    int w = pictureEntry.width;
    int h = pictureEntry.height;
    ASSERT_EQ(maskEntry.width, w);
    ASSERT_EQ(maskEntry.height, h);
    Surface picture(DrawSkin(pictureEntry));
    Surface mask(DrawSkin(maskEntry));
    constexpr plat::COLORREF kGround = RGB(20, 200, 20);
    Surface page(w, h, kGround);
    page.dc->BitBlt(0, 0, w, h, mask.dc.get(), 0, 0, plat::SRCAND);
    page.dc->BitBlt(0, 0, w, h, picture.dc.get(), 0, 0, plat::SRCPAINT);
    int ribbon = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool keep = mask.At(x, y) == RGB(255, 255, 255);
            ribbon += !keep;
            EXPECT_EQ(page.At(x, y), keep ? kGround : picture.At(x, y)) << x << ", " << y;
            if (keep) {
                EXPECT_EQ(picture.At(x, y), RGB(0, 0, 0)) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(ribbon, w * h / 2);
    EXPECT_EQ(page.At(0, 0), kGround);
}

// Cursors: the hot spot lies on the cursor, nothing inverts the screen,
// and each cursor has both a drawn and a transparent part.
TEST(SkinPainter, CursorPlanesAreOpaqueAtTheHotSpotAndNeverInvert)
{
    for (const SkinCursor& cursor : Catalog().cursors) {
        SCOPED_TRACE(cursor.PicturePath());
        const SkinEntry& pictureEntry = Entry(cursor.PicturePath());
        const SkinEntry& maskEntry = Entry(cursor.MaskPath());
        plat::Bitmap picture = DrawSkin(pictureEntry);
        plat::Bitmap mask = DrawSkin(maskEntry);
        auto bit = [](const plat::Bitmap& b, int x, int y) { return b.Surface()->GetValue(x, y); };
        EXPECT_EQ(bit(mask, cursor.hotspot.x, cursor.hotspot.y), 0u);
        int opaque = 0;
        int white = 0;
        for (int y = 0; y < kCursorSize; ++y) {
            for (int x = 0; x < kCursorSize; ++x) {
                bool transparent = bit(mask, x, y) == 1;
                opaque += !transparent;
                white += !transparent && bit(picture, x, y) == 1;
                if (transparent) {
                    EXPECT_EQ(bit(picture, x, y), 0u) << x << ", " << y;
                }
            }
        }
        EXPECT_GT(opaque, 30);
        EXPECT_LT(opaque, kCursorSize * kCursorSize * 3 / 4);
        EXPECT_GT(white, 0);
    }
}

} // namespace
} // namespace skins
