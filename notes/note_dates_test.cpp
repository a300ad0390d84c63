/*
 * Compares the stored time text and both display forms with literal strings, and checks the clock
 * reading only for plausible ranges. The display cases concentrate on where a text is cut: a
 * missing dash, a NUL and the byte limit.
 */
#include "notes/note_dates.h"

#include "platform/text/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NoteDatesTest, TimeTextHasNoLeadingZeros)
{
    EXPECT_EQ(ModifyTimeText({ 2003, 7, 5, 9, 3, 12 }), "2003-7-5-9-3-12");
    EXPECT_EQ(ModifyTimeText({ 2003, 1, 1, 0, 0, 0 }), "2003-1-1-0-0-0");
    // The longest text of a four-digit year fits in 19 characters.
    EXPECT_EQ(ModifyTimeText({ 9999, 12, 31, 23, 59, 59 }).size(), 19u);
}

struct DisplayCase {
    std::string stored;
    std::u16string display;
};

TEST(NoteDatesTest, StoredTextDisplaysTheCompletedParts)
{
    // After "2003-" the cut leaves 58 of the 60 digits and no second dash, so only the year is
    // complete.
    const std::string longMonth = "2003-" + std::string(60, '1') + "-5-"; // month's "-" at byte 65
    // The NUL case passes its length of 10, since a plain literal would end at the NUL and lose
    // "-5-". The literal after \xB0 is split because the escape would otherwise take in the digit
    // 3.
    const DisplayCase cases[] = {
        { "2003-12-31-23-59-59", u"2003年12月31日" },
        { "2003-7-5-9-3-12", u"2003年7月5日" },
        { "2003-7-5-", u"2003年7月5日" },
        { "2003-7-5", u"2003年7月" },   // the day has no closing "-"
        { "2003-12", u"2003年" },
        { "2003", u"" },
        { "", u"" },
        { "--", u"年月" },
        { std::string("2003-7\0-5-", 10), u"2003年" }, // a NUL ends the text
        { longMonth, u"2003年" },       // beyond the first 63 bytes
        { "20\xB0" "3-7-5-", u"20\uFFFD" u"3年7月5日" },
    };
    for (const DisplayCase& c : cases)
        EXPECT_EQ(ModifyTimeDisplayText(c.stored), c.display) << c.stored;
}

TEST(NoteDatesTest, StoredTextOfSixtyThreeBytesKeepsItsLastDash)
{
    // The day's "-" as byte 63 is inside the copy; as byte 64 it is not.
    std::string inside = "2003-7-" + std::string(55, '1') + "-";
    ASSERT_EQ(inside.size(), 63u);
    EXPECT_EQ(ModifyTimeDisplayText(inside), u"2003年7月" + std::u16string(55, u'1') + u"日");
    // One more digit in front moves the last dash to index 63, just past the limit, and the day
    // disappears.
    EXPECT_EQ(ModifyTimeDisplayText("1" + inside), u"12003年7月");
}

TEST(NoteDatesTest, TodayFollowsTheCodePage)
{
    const NoteDateTime today { 2003, 7, 5, 9, 3, 12 };
    EXPECT_EQ(TodayDisplayText(today, 936), u"2003年7月5日");
    EXPECT_EQ(TodayDisplayText(today, 950), u"2003年7月5日");
    EXPECT_EQ(TodayDisplayText(today, 1252), u"2003/7/5/");
    EXPECT_EQ(TodayDisplayText(today, 0), u"2003/7/5/");
    EXPECT_EQ(TodayDisplayText({ 2003, 12, 31 }, 950), u"2003年12月31日");
}

TEST(NoteDatesTest, TodayReadsTheActiveCodePage)
{
    const NoteDateTime today { 2003, 7, 5, 9, 3, 12 };
    ASSERT_TRUE(plat::SetActiveCodePage(1252));
    EXPECT_EQ(TodayDisplayText(today), u"2003/7/5/");
    ASSERT_TRUE(plat::SetActiveCodePage(936));
    EXPECT_EQ(TodayDisplayText(today), u"2003年7月5日");
    // The setting belongs to the process, so it is put back for the tests that run after this one.
    plat::SetActiveCodePage(plat::kDefaultCodePage);
}

TEST(NoteDatesTest, LocalTimeIsACalendarMoment)
{
    NoteDateTime now = LocalNoteDateTime();
    // Without the 1900 offset a year such as 2003 would come back as 103 and fail here.
    EXPECT_GE(now.year, 2000);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_LE(now.hour, 23);
}

} // namespace
