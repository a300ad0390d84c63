#include "tools/collection/page_layout.h"

#include <gtest/gtest.h>

namespace {

// A paragraph from a compact form: main characters as they are, notes in
// parentheses; `indent` rows lowered.
Paragraph Make(std::u32string_view text, int indent = 0)
{
    Paragraph paragraph;
    paragraph.indent = indent;
    bool small = false;
    for (char32_t c : text) {
        if (c == U'(' || c == U')') {
            small = c == U'(';
            continue;
        }
        paragraph.items.push_back({ c, small ? TextClass::Small : TextClass::Main, false });
    }
    return paragraph;
}

// "page.column.row kind character" for every placed item, in order; the
// kind is M, R (right half) or L (left half).
std::vector<std::string> Show(const std::vector<PageItems>& pages)
{
    std::vector<std::string> out;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const PlacedItem& item : pages[p]) {
            const char* kind = item.kind == CellKind::Main ? "M" : item.kind == CellKind::SmallRight ? "R" : "L";
            out.push_back(std::to_string(p) + "." + std::to_string(item.column) + "." + std::to_string(item.row) + " "
                          + kind + " " + std::string(1, static_cast<char>(item.character)));
        }
    }
    return out;
}

struct LayoutCase {
    const char* name;
    int columns;
    int rows;
    std::vector<Paragraph> paragraphs;
    std::vector<std::string> placed;
};

class RollLayoutCase : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(RollLayoutCase, PlacesEveryItem)
{
    const LayoutCase& c = GetParam();
    std::string error;
    std::optional<std::vector<PageItems>> pages = LayOutRoll(c.paragraphs, c.columns, c.rows, error);
    ASSERT_TRUE(pages) << error;
    EXPECT_EQ(Show(*pages), c.placed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RollLayoutCase,
    ::testing::Values(
        LayoutCase { "ColumnFillsThenWraps", 2, 3, { Make(U"abcd") }, { "0.0.0 M a", "0.0.1 M b", "0.0.2 M c", "0.1.0 M d" } },
        LayoutCase { "ParagraphStartsANewColumn", 3, 3, { Make(U"a"), Make(U"b") }, { "0.0.0 M a", "0.1.0 M b" } },
        LayoutCase { "IndentHoldsInEveryColumn", 2, 3, { Make(U"abc", 1) }, { "0.0.1 M a", "0.0.2 M b", "0.1.1 M c" } },
        LayoutCase { "ColumnsFullStartANewPage", 2, 2, { Make(U"abcde") },
                     { "0.0.0 M a", "0.0.1 M b", "0.1.0 M c", "0.1.1 M d", "1.0.0 M e" } },
        LayoutCase { "NextParagraphOnTheNextPage", 1, 2, { Make(U"ab"), Make(U"c") }, { "0.0.0 M a", "0.0.1 M b", "1.0.0 M c" } },
        // Five notes: three down the right half, two down the left, then
        // the main text goes on below them.
        LayoutCase { "NotesRightHalfFirst", 1, 5, { Make(U"a(bcdef)g") },
                     { "0.0.0 M a", "0.0.1 R b", "0.0.2 R c", "0.0.3 R d", "0.0.1 L e", "0.0.2 L f", "0.0.4 M g" } },
        // Two rows left in the column hold four notes; the fifth goes on in
        // the next column.
        LayoutCase { "NotesGoOnInTheNextColumn", 2, 3, { Make(U"a(bcdef)") },
                     { "0.0.0 M a", "0.0.1 R b", "0.0.2 R c", "0.0.1 L d", "0.0.2 L e", "0.1.0 R f" } },
        LayoutCase { "NotesAtTheEndOfAColumnWrapFirst", 2, 2, { Make(U"ab(cd)") },
                     { "0.0.0 M a", "0.0.1 M b", "0.1.0 R c", "0.1.0 L d" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RollLayout, RefusesAnIndentThatLeavesNoRoom)
{
    std::string error;
    EXPECT_FALSE(LayOutRoll({ Make(U"a", 3) }, 2, 3, error));
    EXPECT_NE(error.find("an indent of 3 rows leaves no room in a column of 3 rows"), std::string::npos) << error;
}

} // namespace
