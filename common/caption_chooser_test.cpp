/*
 * Checks the caption chosen for given code pages, then the same choice made through the active
 * page, which the second test switches as it goes.
 */
#include "common/caption_chooser.h"

#include "platform/text/code_page.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptionChooserTest, ChineseCodePagesGetTheChineseCaption)
{
    const struct {
        int codePage;
        std::u16string chinese;
        std::u16string shown;
    } cases[] = {
        {950, kReaderCaptionChinese, kReaderCaptionChinese},
        {936, kReaderCaptionChinese, kReaderCaptionChinese},
        {950, u"\u68C0\u7D22", u"?\u7D22"},     // simplified U+68C0 is not in Big5
        {936, u"\uD55C\u6587", u"?\u6587"},     // nor Hangul in GBK
        {1252, kReaderCaptionChinese, u"QVRO Professional Version"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionForCodePage(c.codePage, c.chinese, kReaderCaptionEnglish), c.shown) << c.codePage;
    // The bytes C3 A9 must become the single character U+00E9; read as code page 1252 they would
    // give two.
    EXPECT_EQ(CaptionForCodePage(1252, u"", "Caf\xC3\xA9"), u"Caf\u00E9");
}

TEST(CaptionChooserTest, FollowsTheActiveCodePage)
{
    ASSERT_TRUE(plat::SetActiveCodePage(936));
    EXPECT_EQ(CaptionForActiveCodePage(u"\uD55C\u6587", kReaderCaptionEnglish), u"?\u6587");
    ASSERT_TRUE(plat::SetActiveCodePage(1252));
    EXPECT_EQ(CaptionForActiveCodePage(kReaderCaptionChinese, kReaderCaptionEnglish), u"QVRO Professional Version");
    // The active page is shared state, so the default is put back; it must be a Chinese page for
    // the last check to hold.
    plat::SetActiveCodePage(plat::kDefaultCodePage);
    EXPECT_EQ(CaptionForActiveCodePage(kReaderCaptionChinese, kReaderCaptionEnglish), kReaderCaptionChinese);
}

} // namespace
