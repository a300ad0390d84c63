/*
 * Checks the rendered pages by counting black pixels inside boxes, not by comparing whole
 * pictures. The fixture opens the installed font and plans the test collection anew for each test,
 * so a test may change its plan. The boxes for cells and strip come from the same geometry that
 * the renderer uses; the cover is checked against fixed fractions of the image.
 */
#include "tools/collection/page_image.h"

#include "tools/collection/test_collection.h"

#include <gtest/gtest.h>

namespace {

TEST(ChineseNumber, WritesTheStripNumbers)
{
    struct Case {
        int number;
        const char16_t* text;
    };
    for (const Case& c : std::vector<Case> { { 1, u"一" }, { 9, u"九" }, { 10, u"十" }, { 11, u"十一" }, { 20, u"二十" },
                                             { 21, u"二十一" }, { 100, u"一百" }, { 105, u"一百〇五" }, { 110, u"一百一十" },
                                             { 999, u"九百九十九" }, { 0, u"" }, { 1000, u"" } }) {
        EXPECT_EQ(ChineseNumber(c.number), c.text) << c.number;
    }
}

class PageImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        m_font = PageFont::OpenInstalled(error);
        ASSERT_TRUE(m_font) << error;
        std::optional<CollectionPlan> plan = PlanCollection(m_description, error);
        ASSERT_TRUE(plan) << error;
        m_plan = std::move(*plan);
    }

    // Reports a failure with EXPECT, because ASSERT cannot be used in a function that returns a
    // value; the test then goes on with a default image.
    BilevelImage Render(const PlannedPage& page)
    {
        std::string error;
        std::optional<BilevelImage> image = RenderPageImage(m_description, m_plan, page, *m_font, error);
        EXPECT_TRUE(image) << error;
        return image ? *image : BilevelImage();
    }

    // Counts from left and top up to, but not including, left + width and top + height.
    static int BlackIn(const BilevelImage& image, const PixelBox& box)
    {
        int black = 0;
        for (int y = box.top; y < box.top + box.height; ++y)
            for (int x = box.left; x < box.left + box.width; ++x)
                black += image.IsWhite(x, y) ? 0 : 1;
        return black;
    }

    CollectionDescription m_description = TestDescription();
    CollectionPlan m_plan;
    std::unique_ptr<PageFont> m_font;
};

TEST_F(PageImageTest, DrawsEveryCharacterInItsCellAndLeavesEmptyCellsWhite)
{
    const PlannedPage& page = m_plan.pages[1];
    BilevelImage image = Render(page);
    ASSERT_EQ(image.width, kPageImageWidth);
    ASSERT_EQ(image.height, kPageImageHeight);
    for (const PlacedItem& item : page.items) {
        // The box is smaller than its cell and leaves out the column rules, so black in it comes
        // from the character alone.
        int black = BlackIn(image, PageCellBox(page, item));
        if (item.character == kBlankCell)
            EXPECT_EQ(black, 0) << "the empty cell";
        else
            EXPECT_GT(black, 0) << "column " << item.column << " row " << item.row;
    }
    // Column 2 holds only 丙 in row 0: its other rows stay white.
    for (int row = 1; row < page.rows; ++row)
        EXPECT_EQ(BlackIn(image, PageCellBox(page, { 2, row, CellKind::Main, U'丙', false })), 0) << row;
}

TEST_F(PageImageTest, PutsTheStripOnTheFoldSide)
{
    for (const PlannedPage* page : { &m_plan.pages[1], &m_plan.pages[2] }) {
        PixelBox strip = PageStripBox(*page);
        bool left = page->Side() == kSideA;
        // The whole strip must lie in one half of the image. With 3 columns it runs from 41 to 168
        // on side a and starts at 551 on side b, while the middle is 360.
        EXPECT_EQ(strip.left + strip.width < kPageImageWidth / 2, left);
        EXPECT_EQ(strip.left > kPageImageWidth / 2, !left);
        // The book name, the fish-tail mark and the numbers are drawn there.
        EXPECT_GT(BlackIn(Render(*page), strip), strip.width * strip.height / 50);
    }
}

TEST_F(PageImageTest, CoverShowsTheBookName)
{
    BilevelImage cover = Render(m_plan.pages[0]);
    // The name stands in the middle third of the cover, from top to bottom.
    PixelBox middle { kPageImageWidth / 3, kPageImageHeight / 5, kPageImageWidth / 3, kPageImageHeight * 3 / 5 };
    // The name is at most 22 percent of the width and centred, so it fits inside this third; at
    // least a twentieth of the box must be black.
    EXPECT_GT(BlackIn(cover, middle), middle.width * middle.height / 20);
}

TEST_F(PageImageTest, CharacterMissingFromTheFontIsNamed)
{
    // Changes the planned item and not the description, so planning has already succeeded and the
    // error can come only from drawing.
    m_plan.pages[1].items[0].character = U'\u3400';
    std::string error;
    EXPECT_FALSE(RenderPageImage(m_description, m_plan, m_plan.pages[1], *m_font, error));
    EXPECT_NE(error.find("no glyph for U+3400; describe it as a picture"), std::string::npos) << error;
}

} // namespace
