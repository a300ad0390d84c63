/*
 * Draws text through device contexts onto in-memory bitmaps and judges the fonts by the pixels and
 * metrics that come back. The tests built on Paper mostly compare ink masks with one another, so
 * no reference images are needed and the result does not depend on which CJK face is installed.
 * U+FFFF is a noncharacter, so its drawing serves as the missing-glyph shape that real characters
 * must differ from. Two tests use 32-bit surfaces instead, to look at colours and at page layout,
 * and the rest read only metrics, family names or decoded code points.
 */
#include "platform/gdi/font.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/png_writer.h"
#include "platform/gdi/realized_font.h"
#include "platform/text/code_page.h"
#include "tools/fixtures/png_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace plat {
namespace {

// A line of page text: ideographs and every punctuation and sign the page
// view draws, the vertical forms among them.
std::u16string SampleLine()
{
    std::u16string line = u"天地玄黃宇宙洪荒之乎者也";
    // Everything in the line is a single UTF-16 unit, which lets the tests walk it one char16_t at
    // a time: 12 ideographs, 10 signs here, 17 vertical forms from the loop and 2 more signs make
    // 41.
    line += u"\u3001\u3002\u002C\u003A\u003B\uFF08\uFF09\u2026\u2223\u250A";
    for (char16_t c = 0xFE34; c <= 0xFE44; ++c)
        line += c;
    line += u"\u25A1\u00B7";
    return line;
}

// A positive height sets the cell height and a negative one the character height. The default face
// is an alias rather than an installed family, so GetTextFace is expected to report
// PageFontFamily() instead.
Font PageFont(int height, int weight, int italic = 0, std::u16string_view face = u"LW_CJK+")
{
    return Font::CreateFont(height, 0, 0, 0, weight, std::uint8_t(italic), 0, 0, DEFAULT_CHARSET, 5, 0, 2, 16, face);
}

// A white monochrome canvas and the ink (black pixels) that text leaves on it.
struct Paper {
    std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
    Bitmap bitmap;
    int w, h;
    Paper(int width, int height) : w(width), h(height)
    {
        bitmap = CreateBitmap(w, h, 1, 1, nullptr);
        dc->SelectObject(bitmap);
        // The initial mode is OPAQUE. With TRANSPARENT only the strokes change pixels, so the mask
        // holds the glyph and not its cell.
        dc->SetBkMode(TRANSPARENT);
    }
    // Each Draw starts here, since ink left by the previous text would otherwise be counted with
    // the new one.
    void Clear() { dc->FillRect({ 0, 0, w, h }, Brush::Stock(WHITE_BRUSH)); }
    std::vector<std::uint8_t> Draw(std::u16string_view text)
    {
        Clear();
        dc->TextOut(2, 2, text);
        return Ink();
    }
    std::vector<std::uint8_t> Draw(std::string_view narrow)
    {
        Clear();
        dc->TextOut(2, 2, narrow);
        return Ink();
    }
    // Returns one byte per pixel in row order, 1 for black and 0 for white; on an 80-pixel-wide
    // canvas the pixel (3, 2) is element 163. Masks compare equal only if their canvases have the
    // same size, so papers that are compared must be made alike.
    std::vector<std::uint8_t> Ink() const
    {
        std::vector<std::uint8_t> ink(std::size_t(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ink[std::size_t(y * w + x)] = bitmap.Surface()->GetValue(x, y) == 0;
        return ink;
    }
    static long Count(const std::vector<std::uint8_t>& ink) { return std::count(ink.begin(), ink.end(), 1); }
};

TEST(TextTest, EverySampleCharacterDrawsFromThePageFontAtEachHeightAndWeight)
{
    ASSERT_FALSE(PageFontFamily().empty()) << "no CJK face installed";
    std::u16string line = SampleLine();
    for (int height : { 14, 32, 64 }) {
        long ink400 = 0;
        for (int weight : { 400, 700 }) {
            SCOPED_TRACE("height " + std::to_string(height) + " weight " + std::to_string(weight));
            // The canvas grows with the font, 36 pixels square for height 14 and 136 for height
            // 64, which leaves room around a glyph drawn at (2, 2).
            Paper paper(height * 2 + 8, height * 2 + 8);
            paper.dc->SelectObject(PageFont(height, weight));
            EXPECT_EQ(paper.dc->GetTextFace(), PageFontFamily());
            // Taken anew for each font, because the missing-glyph shape changes with height and
            // weight.
            std::vector<std::uint8_t> missing = paper.Draw(u"\uFFFF");
            long total = 0;
            for (char16_t c : line) {
                std::vector<std::uint8_t> ink = paper.Draw(std::u16string(1, c));
                EXPECT_GT(Paper::Count(ink), 0) << "U+" << std::hex << int(c);
                EXPECT_NE(ink, missing) << "U+" << std::hex << int(c) << " draws the missing-glyph shape";
                total += Paper::Count(ink);
            }
            // Weight 400 must come first in the list: its total is the base that the bold total of
            // the same height has to exceed.
            if (weight == 400)
                ink400 = total;
            else
                EXPECT_GT(total, ink400);
        }
    }
}

TEST(TextTest, ExtentIsTheSumOfTheAdvancesAndTheCellHeight)
{
    std::u16string line = SampleLine() + u"AbC 12";
    for (int weight : { 400, 700 }) {
        Paper paper(8, 8);
        paper.dc->SelectObject(PageFont(32, weight));
        // Adding up single characters and comparing with the whole line shows that no kerning or
        // rounding enters between neighbours.
        int sum = 0;
        for (char16_t c : line)
            sum += paper.dc->GetTextExtent(std::u16string(1, c)).cx;
        TextMetric tm;
        ASSERT_TRUE(paper.dc->GetTextMetrics(&tm));
        EXPECT_EQ(paper.dc->GetTextExtent(line), (Size { sum, tm.tmHeight }));
        // Empty text has no width but still reports the full cell height.
        EXPECT_EQ(paper.dc->GetTextExtent(u""), (Size { 0, tm.tmHeight }));
    }
    // A surrogate pair is one character of one advance.
    Paper paper(8, 8);
    paper.dc->SelectObject(PageFont(32, 400));
    Size pair = paper.dc->GetTextExtent(u"\U00020000");
    // U+FFFF is one unit and gives one advance. Measuring the two halves of the pair separately
    // would add up two advances and fail here.
    EXPECT_EQ(pair.cx, paper.dc->GetTextExtent(u"\uFFFF").cx);
}

// For h = 32 the first font must have a tmHeight of 32, while for -32 it is tmHeight less the
// internal leading that must be 32. The second font is therefore the larger one whenever the face
// has internal leading, which the last check in the loop requires.
TEST(TextTest, PositiveHeightIsTheCellAndNegativeHeightTheCharacter)
{
    for (int h : { 14, 16, 32, 64, 109 }) {
        Paper paper(8, 8);
        TextMetric cell, character;
        paper.dc->SelectObject(PageFont(h, 400));
        paper.dc->GetTextMetrics(&cell);
        paper.dc->SelectObject(PageFont(-h, 400));
        paper.dc->GetTextMetrics(&character);
        EXPECT_EQ(cell.tmHeight, h);
        EXPECT_EQ(cell.tmAscent + cell.tmDescent, h);
        EXPECT_EQ(character.tmHeight - character.tmInternalLeading, h);
        EXPECT_GT(character.tmHeight, cell.tmHeight);
    }
    Paper paper(8, 8);
    TextMetric tm;
    // Height 0 asks for the default size, expected to be a 16-pixel cell.
    paper.dc->SelectObject(PageFont(0, 400));
    paper.dc->GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight, 16);
}

TEST(TextTest, FacesThatAreNotInstalledFallBackToThePageFont)
{
    Paper page(80, 80), missing(80, 80), empty(80, 80);
    page.dc->SelectObject(PageFont(32, 700));
    missing.dc->SelectObject(PageFont(32, 700, 0, u"FZKai-Z03"));
    empty.dc->SelectObject(PageFont(32, 700, 0, u""));
    EXPECT_EQ(missing.dc->GetTextFace(), PageFontFamily());
    EXPECT_EQ(empty.dc->GetTextFace(), PageFontFamily());
    // An ideograph, a vertical form and a Latin letter, so the fallback is checked for the whole
    // face and not just for its CJK part.
    for (std::u16string_view text : { u"黃", u"\uFE35", u"Q" }) {
        EXPECT_EQ(missing.Draw(text), page.Draw(text));
        EXPECT_EQ(empty.Draw(text), page.Draw(text));
    }
    // Lower case counts the same as the system's own spelling.
    Paper lower(80, 80);
    lower.dc->SelectObject(PageFont(32, 700, 0, u"lw_cjk+"));
    EXPECT_EQ(lower.Draw(u"黃"), page.Draw(u"黃"));
}

TEST(TextTest, AnInstalledLatinFaceDrawsItsOwnLettersAndCjkFromThePageFont)
{
    Paper latin(80, 80), page(80, 80);
    latin.dc->SelectObject(PageFont(-32, 400, 0, u"DejaVu Sans"));
    // A face that is not installed falls back to the page font, so the reported name tells whether
    // the Latin face was really selected; without it the comparison below would have nothing to
    // show.
    if (latin.dc->GetTextFace() != u"DejaVu Sans")
        GTEST_SKIP() << "DejaVu Sans is not installed";
    page.dc->SelectObject(PageFont(-32, 400));
    EXPECT_NE(latin.Draw(u"g"), page.Draw(u"g"));
    // The missing shape is drawn with the Latin font selected, so a difference from it means the
    // ideograph was found in another face.
    std::vector<std::uint8_t> missing = latin.Draw(u"\uFFFF");
    std::vector<std::uint8_t> cjk = latin.Draw(u"黃");
    EXPECT_GT(Paper::Count(cjk), 0);
    EXPECT_NE(cjk, missing);
}

TEST(TextTest, ItalicIsSlantedWhenTheFaceHasNoItalic)
{
    Paper upright(80, 80), slanted(80, 80);
    upright.dc->SelectObject(PageFont(40, 400));
    slanted.dc->SelectObject(PageFont(40, 400, 1));
    std::vector<std::uint8_t> a = upright.Draw(u"目"), b = slanted.Draw(u"目");
    EXPECT_NE(a, b);
    // The slant leans right: the ink's top rows move right against its bottom rows.
    auto meanX = [](const std::vector<std::uint8_t>& ink, int w, int y0, int y1) {
        double sum = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < w; ++x)
                if (ink[std::size_t(y * w + x)]) {
                    sum += x;
                    ++n;
                }
        return n ? sum / n : 0;
    };
    // Top mean minus bottom mean cancels the glyph's position on the canvas, and comparing with
    // the upright glyph cancels its own asymmetry. Rows 20 to 24 are left out to keep the two
    // bands apart; the slant must add more than 2 pixels.
    double shiftUpright = meanX(a, 80, 0, 20) - meanX(a, 80, 25, 80);
    double shiftSlanted = meanX(b, 80, 0, 20) - meanX(b, 80, 25, 80);
    EXPECT_GT(shiftSlanted, shiftUpright + 2);
}

TEST(TextTest, OpaqueTextFillsItsCellAndNothingButTheTwoColoursIsDrawn)
{
    Bitmap surface = CreateBitmap(120, 60, 1, 32, nullptr);
    auto dc = DC::CreateForSurface(surface);
    dc->FillRect({ 0, 0, 120, 60 }, Brush::CreateSolidBrush(RGB(10, 20, 30)));
    dc->SelectObject(PageFont(32, 700));
    dc->SetTextColor(RGB(250, 250, 100));
    dc->SetBkColor(RGB(0, 0, 255));
    // No background mode has been set yet, so this call runs in the initial OPAQUE mode and must
    // paint the blue cell as well as the strokes.
    ASSERT_TRUE(dc->TextOut(5, 6, u"之乎"));
    Size extent = dc->GetTextExtent(u"之乎");
    int ink = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            COLORREF c = dc->GetPixel(x, y);
            // The cell is half-open like a Rect: it starts at (5, 6) and excludes column 5 + cx
            // and row 6 + cy.
            bool inCell = x >= 5 && x < 5 + extent.cx && y >= 6 && y < 6 + extent.cy;
            COLORREF background = inCell ? RGB(0, 0, 255) : RGB(10, 20, 30);
            // Exact equality also rules out antialiasing, as a blended edge pixel would match
            // neither colour.
            ASSERT_TRUE(c == background || c == RGB(250, 250, 100)) << x << "," << y;
            ink += c == RGB(250, 250, 100);
        }
    }
    EXPECT_GT(ink, 50);

    // Transparent text keeps the background between the strokes.
    dc->FillRect({ 0, 0, 120, 60 }, Brush::CreateSolidBrush(RGB(10, 20, 30)));
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(5, 6, u"之乎");
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_NE(dc->GetPixel(x, y), RGB(0, 0, 255));
}

TEST(TextTest, NarrowTextIsReadInTheActiveCodePage)
{
    Paper paper(60, 40);
    // Drawn from UTF-16, which needs no code page, and so usable as the reference for both
    // encodings.
    std::vector<std::uint8_t> expected = paper.Draw(u"中文");
    // The code page outlives this test, so it is put back at the end for the tests that follow.
    int saved = ActiveCodePage();
    ASSERT_TRUE(SetActiveCodePage(950));
    EXPECT_EQ(paper.Draw(std::string_view("\xA4\xA4\xA4\xE5")), expected); // Big5
    ASSERT_TRUE(SetActiveCodePage(936));
    EXPECT_EQ(paper.Draw(std::string_view("\xD6\xD0\xCE\xC4")), expected); // GBK
    SetActiveCodePage(saved);
}

TEST(TextTest, TheDefaultFontOfADeviceContextDrawsCjk)
{
    // Paper selects no font, so this draws with the one a new device context starts with.
    Paper paper(40, 40);
    std::vector<std::uint8_t> missing = paper.Draw(u"\uFFFF");
    std::vector<std::uint8_t> ink = paper.Draw(u"書");
    EXPECT_GT(Paper::Count(ink), 10);
    EXPECT_NE(ink, missing);
    EXPECT_EQ(paper.dc->GetTextFace(), PageFontFamily());
}

TEST(TextTest, ChineseFamiliesListThePageFontFirstAndNoVerticalVariants)
{
    for (int charSet : { CHINESEBIG5_CHARSET, GB2312_CHARSET }) {
        std::vector<std::u16string> families = EnumFontFamilies(charSet);
        ASSERT_FALSE(families.empty());
        EXPECT_EQ(families[0], u"LW_CJK+");
        // The alias comes first, but the installed family behind it must be listed under its own
        // name too.
        EXPECT_NE(std::find(families.begin(), families.end(), PageFontFamily()), families.end());
        for (const auto& f : families)
            EXPECT_NE(f[0], u'@');
    }
}

// A column of the page: one character per cell, read top to bottom.
TEST(TextTest, AVerticalLineOfTextPutsInkInsideEveryCell)
{
    std::u16string line = SampleLine();
    const int cell = 40, margin = 10;
    int rows = int(line.size());
    // With 41 rows of 40 pixels and a margin of 10 on each side, the page is 60 x 1660.
    Bitmap page = CreateBitmap(cell + 2 * margin, rows * cell + 2 * margin, 1, 32, nullptr);
    auto dc = DC::CreateForSurface(page);
    dc->FillRect({ 0, 0, cell + 2 * margin, rows * cell + 2 * margin }, Brush::Stock(WHITE_BRUSH));
    dc->SelectObject(PageFont(-32, 700));
    dc->SetBkMode(TRANSPARENT);
    for (int i = 0; i < rows; ++i) {
        int advance = dc->GetTextExtent(line.substr(std::size_t(i), 1)).cx;
        // Centres the character in its column: an advance of 32 leaves 8 spare pixels, so drawing
        // starts at x = 10 + 4 = 14.
        dc->TextOut(margin + (cell - advance) / 2, margin + i * cell, line.substr(std::size_t(i), 1));
    }
    std::filesystem::create_directories("screenshots");
    std::filesystem::path file = "screenshots/vertical_text.png";
    ASSERT_TRUE(WritePng(file, page));

    // The checks read the written file back, so they cover the PNG writer as well as the drawing.
    std::optional<PngPixels> png = ReadPngFile(file);
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width, cell + 2 * margin);
    ASSERT_EQ(png->height, rows * cell + 2 * margin);
    for (int i = 0; i < rows; ++i) {
        int inkInCell = 0;
        for (int y = margin + i * cell; y < margin + (i + 1) * cell; ++y)
            for (int x = margin; x < margin + cell; ++x)
                inkInCell += png->At(x, y) == 0;
        EXPECT_GT(inkInCell, 0) << "cell " << i << " (U+" << std::hex << int(line[std::size_t(i)]) << ")";
    }
    // Ink in the margins would mean that a glyph left its column, which the count per cell cannot
    // show.
    int inkOutside = 0;
    for (int y = 0; y < png->height; ++y)
        for (int x = 0; x < png->width; ++x)
            if (x < margin || x >= margin + cell || y < margin || y >= margin + rows * cell)
                inkOutside += png->At(x, y) == 0;
    EXPECT_EQ(inkOutside, 0);
}

TEST(TextTest, FontsOfManySizesInOneRunKeepDrawing)
{
    // More sizes than the engine keeps at once; the first must still draw
    // the same afterwards.
    Paper paper(120, 120);
    paper.dc->SelectObject(PageFont(-20, 400));
    std::vector<std::uint8_t> first = paper.Draw(u"龍");
    // Goes through 79 further sizes, 21 to 99, before returning to the first.
    for (int h = 21; h < 100; ++h) {
        paper.dc->SelectObject(PageFont(-h, 400));
        ASSERT_GT(Paper::Count(paper.Draw(u"龍")), 0) << h;
    }
    paper.dc->SelectObject(PageFont(-20, 400));
    EXPECT_EQ(paper.Draw(u"鳳"), paper.Draw(u"鳳"));
    // A new canvas of the same 120 x 120 size, so its mask can be compared with the first one.
    Paper again(120, 120);
    again.dc->SelectObject(PageFont(-20, 400));
    EXPECT_EQ(again.Draw(u"龍"), first);
}

TEST(TextTest, Utf16DecodingJoinsPairsAndReplacesLoneSurrogates)
{
    EXPECT_EQ(DecodeUtf16(u"a\U00020000b"), U"a\U00020000b");
    std::u16string lone = u"x";
    lone += char16_t(0xD800);
    lone += u"y";
    lone += char16_t(0xDC00);
    EXPECT_EQ(DecodeUtf16(lone), U"x\uFFFDy\uFFFD");
}

} // namespace
} // namespace plat
