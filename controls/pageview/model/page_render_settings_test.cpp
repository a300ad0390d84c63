/*
 * Checks the render settings at three levels: the colour table through SetPattern, the registry
 * reads of Setup and ReadFont, and the values a fresh object holds. Tests that touch the registry
 * use the fixture, which creates the keys first; the others are plain tests and need no registry.
 * Each test writes its values, runs the reading method on a new settings object and compares the
 * getters, and the font test goes on to the finished font.
 */
#include "controls/pageview/model/page_render_settings.h"

#include "common/registry_settings.h"
#include "platform/registry/registry_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using plat::RGB;

class PageRenderSettingsTest : public RegistryTest {
protected:
    // The base class has to be set up before the keys are created. A failed assertion here keeps
    // the test body from running.
    void SetUp() override
    {
        RegistryTest::SetUp();
        ASSERT_EQ(CreateRegistryKeys(), 1);
    }
};

// Every row also checks the derived colours: the frame and the picture foreground follow the text,
// the picture background follows the page. The numbers 9, 0 and -1 must come back from Pattern()
// unchanged although they share the default colours.
TEST(PageRenderSettings, ColourPatterns)
{
    struct Case {
        int32_t pattern;
        PagePatternColours colours;
    } const cases[] = {
        { 1, { RGB(255, 255, 255), RGB(0, 0, 0), RGB(225, 0, 87), RGB(255, 255, 255) } },
        { 2, { RGB(204, 204, 204), RGB(0, 0, 0), RGB(0, 68, 119), RGB(230, 230, 230) } },
        { 3, { RGB(227, 227, 227), RGB(115, 115, 115), RGB(0, 68, 119), RGB(230, 230, 230) } },
        { 4, { RGB(0, 0, 0), RGB(226, 226, 226), RGB(255, 187, 136), RGB(0, 0, 0) } },
        { 5, { RGB(255, 255, 255), RGB(22, 58, 89), RGB(255, 187, 136), RGB(0, 0, 0) } },
        { 6, { RGB(0, 0, 0), RGB(236, 217, 199), RGB(136, 255, 238), RGB(0, 0, 0) } },
        // Any other number: white on black, crimson highlight on black.
        { 9, { RGB(255, 255, 255), RGB(0, 0, 0), RGB(225, 0, 87), RGB(0, 0, 0) } },
        { 0, { RGB(255, 255, 255), RGB(0, 0, 0), RGB(225, 0, 87), RGB(0, 0, 0) } },
        { -1, { RGB(255, 255, 255), RGB(0, 0, 0), RGB(225, 0, 87), RGB(0, 0, 0) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        CPageRenderSettings settings;
        settings.SetPattern(c.pattern);
        EXPECT_EQ(settings.Pattern(), c.pattern);
        EXPECT_EQ(settings.TextColour(), c.colours.text);
        EXPECT_EQ(settings.PageBackground(), c.colours.background);
        EXPECT_EQ(settings.HighlightText(), c.colours.highlightText);
        EXPECT_EQ(settings.HighlightBackground(), c.colours.highlightBackground);
        EXPECT_EQ(settings.FrameColour(), c.colours.text);
        EXPECT_EQ(settings.PictureForeground(), c.colours.text);
        EXPECT_EQ(settings.PictureBackground(), c.colours.background);
    }
}

TEST_F(PageRenderSettingsTest, SetupReadsRootAndPattern)
{
    std::filesystem::create_directories(Root() / "inst" / "Image" / "MAG");
    ASSERT_EQ(WriteBrowserRootPath((Root() / "inst").string().c_str()), 1);
    // Pattern 9 cannot be mistaken for the fallback: Setup would report 1 if the stored value were
    // not read.
    ASSERT_EQ(WriteColorPattern(9), 1);
    CPageRenderSettings settings;
    // Set before Setup, so that the empty name expected below proves that Setup cleared it.
    settings.SetBookName(u"舊名");
    settings.Setup();
    EXPECT_EQ(settings.Root(), Root() / "inst");
    // The folder is found whatever its letter case.
    EXPECT_EQ(settings.MagnifierFolder(), Root() / "inst" / "Image" / "MAG");
    EXPECT_EQ(settings.BookName(), u"");
    EXPECT_EQ(settings.Pattern(), 9);
    EXPECT_EQ(settings.TextColour(), RGB(255, 255, 255));
    EXPECT_EQ(settings.PageBackground(), RGB(0, 0, 0));
    EXPECT_EQ(settings.HighlightText(), RGB(225, 0, 87));
    EXPECT_EQ(settings.HighlightBackground(), RGB(0, 0, 0));
}

TEST_F(PageRenderSettingsTest, SetupWithoutValuesTakesPatternOne)
{
    CPageRenderSettings settings;
    settings.Setup();
    EXPECT_TRUE(settings.Root().empty());
    EXPECT_TRUE(settings.MagnifierFolder().empty());
    EXPECT_EQ(settings.Pattern(), 1);
    // Patterns 1 and the default row differ just in this colour, white against black, so this line
    // tells them apart.
    EXPECT_EQ(settings.HighlightBackground(), RGB(255, 255, 255));
}

// Each case covers one mix of written and missing values, since ReadFont falls back for the face
// and for the style independently: with 700 alone written, the weight is read while the face stays
// the default.
TEST_F(PageRenderSettingsTest, FontFromTheRegistryAndItsDefaults)
{
    struct Case {
        const char* name;
        const char* face; // nullptr: not written
        int32_t style;    // -1: not written
        std::u16string expectedFace;
        int32_t weight;
        int32_t italic;
    } const cases[] = {
        { "nothing written", nullptr, -1, u"LW_CJK+", 400, 0 },
        { "weight 700", nullptr, 700, u"LW_CJK+", 700, 0 },
        { "italic regular", "AR PL UMing TW", 65936, u"AR PL UMing TW", 400, 1 },
        { "a face in UTF-8", "明體", 400, u"明體", 400, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one registry, so both values are removed first; otherwise a case that
        // leaves one unwritten could read what an earlier case stored.
        plat::HKEY key = Create(plat::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\FONT");
        plat::RegDeleteValue(key, "CurrentFont");
        plat::RegDeleteValue(key, "CurrentWS");
        plat::RegCloseKey(key);
        if (c.face) {
            ASSERT_EQ(WriteCurrentFont(c.face), 1);
        }
        if (c.style >= 0) {
            ASSERT_EQ(WriteCurrentWS(c.style), 1);
        }
        CPageRenderSettings settings;
        settings.ReadFont();
        EXPECT_EQ(settings.FontFace(), c.expectedFace);
        EXPECT_EQ(settings.FontWeight(), c.weight);
        EXPECT_EQ(settings.Italic(), c.italic);
        // Checking the finished font as well shows that MakePageFont hands weight, italic flag and
        // face to the right parameters.
        const plat::Font pageFont = settings.MakePageFont();
        const plat::LogFont& font = pageFont.GetLogFont();
        EXPECT_EQ(font.lfHeight, 16);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(font.lfItalic, c.italic);
        EXPECT_EQ(font.lfFaceName, c.expectedFace);
    }
}

// The weight starts at 700 from the member's initialiser, whereas ReadFont without a stored style
// sets 400. A font made before ReadFont is therefore bold.
TEST(PageRenderSettings, FaceAndWeightBeforeTheFontIsRead)
{
    CPageRenderSettings settings;
    EXPECT_EQ(settings.FontFace(), u"LW_CJK+");
    EXPECT_EQ(settings.FontWeight(), 700);
    EXPECT_EQ(settings.Italic(), 0);
}

TEST(PageRenderSettings, BookNameKeeps127Units)
{
    CPageRenderSettings settings;
    // 200 units are cut to 127. The shorter name set afterwards must replace the long one
    // completely, with none of its tail left.
    settings.SetBookName(std::u16string(200, u'書'));
    EXPECT_EQ(settings.BookName(), std::u16string(127, u'書'));
    settings.SetBookName(u"史記");
    EXPECT_EQ(settings.BookName(), u"史記");
}

} // namespace
