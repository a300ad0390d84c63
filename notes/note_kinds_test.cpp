/*
 * Checks that two 16-bit halves packed into one int32_t, in Type and in Position, come back
 * unchanged, also when the upper half sets the sign bit.
 */
#include "notes/note_kinds.h"

#include <gtest/gtest.h>

namespace {

TEST(NoteKindsTest, PunctuationMarkKeepsItsGlyphAboveTheKind)
{
    // 5 << 16 is 327680, and the kind 3 in the low half makes it 327683.
    int32_t type = PunctuationMarkType(5);
    EXPECT_EQ(type, 327683);
    EXPECT_EQ(type, 0x50003);
    // Queries that test the whole Type against 1 or 2 do not take it.
    EXPECT_NE(type, static_cast<int32_t>(NoteKind::Category));
    EXPECT_NE(type, static_cast<int32_t>(NoteKind::Bookmark));
    EXPECT_EQ(NoteKindOf(type), static_cast<int32_t>(NoteKind::PunctuationMark));
    EXPECT_EQ(PunctuationGlyphOf(type), 5);
    // The highest glyph index sets the sign bit and still comes back whole.
    EXPECT_EQ(PunctuationGlyphOf(PunctuationMarkType(0xFFFF)), 0xFFFF);
    EXPECT_EQ(NoteKindOf(PunctuationMarkType(0xFFFF)), 3);
}

TEST(NoteKindsTest, PositionsSplitIntoTheirHalves)
{
    struct Case {
        uint16_t high;
        uint16_t low;
    };
    // { 0xFFFF, 0xFFFF } packs to -1 and { 0x8000, 0x7FFF } to another negative number; a sign
    // spreading into either half would show here.
    const Case cases[] = { { 0, 0 }, { 600, 400 }, { 1, 0 }, { 0, 1 }, { 0xFFFF, 0xFFFF }, { 0x8000, 0x7FFF } };
    for (const Case& c : cases) {
        int32_t point = PagePointPosition(c.low, c.high);
        EXPECT_EQ(static_cast<uint32_t>(point), static_cast<uint32_t>(c.high) << 16 | c.low);
        EXPECT_EQ(PositionX(point), c.low);
        EXPECT_EQ(PositionY(point), c.high);

        int32_t correction = CorrectionPosition(c.high, static_cast<char16_t>(c.low));
        // Both packings share one layout, so the kind of the row must tell which reading applies.
        EXPECT_EQ(correction, point);
        EXPECT_EQ(CorrectionCellOf(correction), c.high);
        EXPECT_EQ(CorrectionCharacterOf(correction), static_cast<char16_t>(c.low));
    }
}

} // namespace
