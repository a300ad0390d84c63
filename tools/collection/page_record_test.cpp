/*
 * Builds records from the planned test collection and reads them back with the reader of the page
 * view, so writer and reader are checked against each other. The font is opened once and shared by
 * all tests, while the description and the plan belong to each test. The plan has three pages,
 * which the tests address by index: the cover, side a and side b.
 */
#include "tools/collection/page_record.h"

#include "controls/pageview/model/page_text_record.h"
#include "tools/collection/test_collection.h"

#include <gtest/gtest.h>

namespace {

class PageRecordTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        // Owned by the suite from here on and deleted in TearDownTestSuite.
        s_font = PageFont::OpenInstalled(error).release();
        ASSERT_TRUE(s_font) << error;
    }

    static void TearDownTestSuite()
    {
        delete s_font;
        s_font = nullptr;
    }

    void SetUp() override
    {
        // Stops each test here when the font could not be opened, before Read dereferences it.
        ASSERT_TRUE(s_font);
        std::string error;
        std::optional<CollectionPlan> plan = PlanCollection(m_description, error);
        ASSERT_TRUE(plan) << error;
        m_plan = std::move(*plan);
        ASSERT_EQ(m_plan.pages.size(), 3u);
    }

    // Builds and parses one page. If building fails, the failure is recorded and a default record
    // comes back, so the test goes on to its own checks.
    PageTextRecord Read(const PlannedPage& page)
    {
        std::string error;
        std::optional<std::vector<uint8_t>> bytes = BuildPageRecord(m_description, m_plan, page, *s_font, error);
        EXPECT_TRUE(bytes) << error;
        PageTextRecord record;
        if (bytes) {
            EXPECT_EQ(ReadPageTextRecord(bytes->data(), bytes->size(), record), PageTextStatus::Ok);
        }
        return record;
    }

    // Looks at the rows from top up to, but not including, bottom; a 0 bit is black.
    static bool AnyBlack(const CTiffImage& image, int top, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (image.Bit(x, y) == 0)
                    return true;
        return false;
    }

    static PageFont* s_font;
    CollectionDescription m_description = TestDescription();
    CollectionPlan m_plan;
};

PageFont* PageRecordTest::s_font = nullptr;

TEST_F(PageRecordTest, TextPageHoldsRunsPlaceholdersAndPictures)
{
    PageTextRecord record = Read(m_plan.pages[1]);
    EXPECT_FALSE(record.pictureLayout);
    EXPECT_EQ(record.columns, 3);
    EXPECT_EQ(record.rows, 4);
    EXPECT_TRUE(record.stripAtLeft); // side a
    EXPECT_EQ(record.mainBase, 0);
    // One sum for all three counts: the reader must not have passed over any part of the record.
    EXPECT_EQ(record.skippedRuns + record.skippedGlyphs + record.skippedBlocks, 0);

    struct RunRow {
        int column, firstRow;
        PageCharKind kind;
        std::u16string chars; // placeholders take no character
        std::vector<int> rows;
        std::vector<int> numbers;
    };
    // Placeholders take neither a character nor a number, so the picture in row 1 is not counted:
    // 甲 is 1 and 丁, in the next column, is 2. Notes are counted apart from the main text, which
    // makes 乙 number 1 again. The right half of the note holds only a picture, yet its run is
    // still there, with no characters.
    std::vector<RunRow> expected = {
        { 0, 0, PageCharKind::Main, u"甲", { 0 }, { 1 } },
        { 0, 3, PageCharKind::SmallRight, u"", {}, {} },
        { 0, 3, PageCharKind::SmallLeft, u"乙", { 3 }, { 1 } },
        { 1, 0, PageCharKind::Main, u"丁", { 0 }, { 2 } },
        { 2, 0, PageCharKind::Main, u"丙", { 0 }, { 3 } },
    };
    ASSERT_EQ(record.runs.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        const PageTextRun& run = record.runs[i];
        EXPECT_EQ(run.column, expected[i].column);
        EXPECT_EQ(run.firstRow, expected[i].firstRow);
        EXPECT_EQ(run.kind, expected[i].kind);
        std::u16string chars;
        std::vector<int> rows, numbers;
        for (const PageTextChar& c : run.chars) {
            chars += c.character;
            rows.push_back(c.row);
            numbers.push_back(c.runningNumber);
        }
        EXPECT_EQ(chars, expected[i].chars);
        EXPECT_EQ(rows, expected[i].rows);
        EXPECT_EQ(numbers, expected[i].numbers);
    }

    // The form stands over its main cell and over the right half of the
    // note's cell; its picture is the two components, one over the other.
    ASSERT_EQ(record.glyphs.size(), 2u);
    EXPECT_EQ(record.glyphs[0].startColumn, 0);
    EXPECT_EQ(record.glyphs[0].startRow, 1);
    EXPECT_EQ(record.glyphs[0].endRow, 1);
    EXPECT_EQ(record.glyphs[0].kind, PageGlyphKind::Whole);
    EXPECT_EQ(record.glyphs[1].startRow, 3);
    EXPECT_EQ(record.glyphs[1].kind, PageGlyphKind::RightHalf);
    for (const PageTextGlyph& glyph : record.glyphs) {
        ASSERT_TRUE(glyph.picture.HasImage());
        EXPECT_EQ(glyph.picture.Width(), kGlyphPictureSize);
        EXPECT_EQ(glyph.picture.Height(), kGlyphPictureSize);
        // Splits the 64 rows at 28, so that each of the two components must leave some ink in its
        // own part.
        EXPECT_TRUE(AnyBlack(glyph.picture, 0, kGlyphPictureSize * 45 / 100));
        EXPECT_TRUE(AnyBlack(glyph.picture, kGlyphPictureSize * 45 / 100, kGlyphPictureSize));
    }
}

TEST_F(PageRecordTest, SecondSideHasItsStripAtTheRightAndGoesOnNumbering)
{
    PageTextRecord record = Read(m_plan.pages[2]);
    EXPECT_FALSE(record.stripAtLeft);
    // The bases are the counts reached on side a: three main characters (甲, 丁, 丙) and one note
    // (乙). The first main character here is therefore number 4.
    EXPECT_EQ(record.mainBase, 3);
    EXPECT_EQ(record.smallBase, 1);
    ASSERT_EQ(record.runs.size(), 1u);
    EXPECT_EQ(record.runs[0].chars[0].runningNumber, 4);
}

TEST_F(PageRecordTest, CoverIsOnePictureOverThePage)
{
    PageTextRecord record = Read(m_plan.pages[0]);
    EXPECT_TRUE(record.pictureLayout);
    EXPECT_TRUE(record.runs.empty());
    ASSERT_EQ(record.glyphs.size(), 1u);
    const PageTextGlyph& cover = record.glyphs[0];
    // Start and end are both cell (0, 0), because the cover's grid has one column and one row.
    EXPECT_EQ(cover.startColumn, 0);
    EXPECT_EQ(cover.startRow, 0);
    EXPECT_EQ(cover.endColumn, 0);
    EXPECT_EQ(cover.endRow, 0);
    EXPECT_EQ(cover.picture.Width(), kCoverPictureWidth);
    EXPECT_EQ(cover.picture.Height(), kCoverPictureHeight);
}

// The component is replaced after SetUp has made the plan, so planning is not affected and the
// failure comes from drawing the glyph picture. The message must name both the missing component
// and the character it is part of. Other tests keep their own description.
TEST_F(PageRecordTest, ComponentMissingFromTheFontIsNamed)
{
    // U+3400 has no glyph in the page font: neither as text nor as a component.
    m_description.glyphs[0].second = U'\u3400';
    std::string error;
    EXPECT_FALSE(BuildPageRecord(m_description, m_plan, m_plan.pages[1], *s_font, error));
    EXPECT_NE(error.find("no glyph for U+3400, a component of the picture of U+20BB7"), std::string::npos) << error;
}

} // namespace
