/*
 * Runs tables of text and bytes through the conversions that take a code page, first valid input
 * both ways, then input that must fail or be replaced, then unsupported code pages. The last test
 * repeats the conversion through the process-wide active code page. The fixture saves that setting
 * when it is constructed and restores it after the test, so tests can switch it in any order.
 */
#include "platform/text/code_page_conversion.h"

#include "platform/text/code_page.h"

#include <gtest/gtest.h>

namespace {

// Puts the process's code page back after each test.
class CodePageTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test body early, so a half-finished switch does not reach
    // later tests.
    void TearDown() override { plat::SetActiveCodePage(m_saved); }

private:
    int m_saved = plat::ActiveCodePage();
};

// Text and bytes must be exact counterparts, because each row is both encoded and decoded.
struct KnownBytesCase {
    int code_page;
    std::u16string text;
    std::string bytes;
};

TEST_F(CodePageTest, ConvertsKnownCharactersOfEachCodePageBothWays)
{
    const KnownBytesCase cases[] = {
        {936, u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},     // 中文 in GBK
        {950, u"\u4E2D\u6587", "\xA4\xA4\xA4\xE5"},     // 中文 in Big5
        {950, u"\u20AC", "\xA3\xE1"},                   // the euro sign of code page 950
        {1252, u"Caf\u00E9 \u20AC", "Caf\xE9 \x80"},
        {936, u"Qvro 1.0", "Qvro 1.0"},                 // ASCII passes unchanged
        {950, u"", ""},
    };
    for (const KnownBytesCase& c : cases) {
        // An empty optional never equals a string, so a failed conversion fails here too. The row
        // of empty strings therefore demands success with an empty result.
        EXPECT_EQ(plat::Utf16ToCodePage(c.text, c.code_page), c.bytes) << c.code_page;
        EXPECT_EQ(plat::CodePageToUtf16(c.bytes, c.code_page), c.text) << c.code_page;
    }
}

TEST_F(CodePageTest, RoundTripsChineseTextInBothChineseCodePages)
{
    const std::u16string traditional = u"Qvrolis\u539F\u6587\u53CA\u5168\u6587\u6AA2\u7D22\u7248\u5B89\u88DD"; // ...原文及全文檢索版安裝
    const std::u16string simplified = u"\u9875\u53F7\u8F93\u5165\u9519\u8BEF";                                  // 页号输入错误
    for (int code_page : {936, 950}) {
        auto bytes = plat::Utf16ToCodePage(traditional, code_page);
        // Stops before the dereference below, which is undefined on an empty optional.
        ASSERT_TRUE(bytes) << code_page;
        EXPECT_EQ(plat::CodePageToUtf16(*bytes, code_page), traditional) << code_page;
    }
    auto gbk = plat::Utf16ToCodePage(simplified, 936);
    ASSERT_TRUE(gbk);
    // Six characters of two bytes each give 12 bytes.
    EXPECT_EQ(gbk->size(), 2 * simplified.size());
    EXPECT_EQ(plat::CodePageToUtf16(*gbk, 936), simplified);
}

// A row tests one direction: a non-null replaced_bytes selects encoding of text, otherwise bytes
// are decoded and compared with replaced_text.
struct InvalidCase {
    const char* name;
    int code_page;
    std::u16string text; // to encode, when bytes is empty
    std::string bytes;   // to decode
    const char16_t* replaced_text;
    const char* replaced_bytes;
};

TEST_F(CodePageTest, FailsOrReplacesWhatTheCodePageCannotHold)
{
    const InvalidCase cases[] = {
        // 检 (simplified) has no Big5 code.
        {"unmappable in 950", 950, u"a\u68C0b", "", nullptr, "a?b"},
        {"CJK in 1252", 1252, u"\u4E2D", "", nullptr, "?"},
        {"astral character counts once", 950, std::u16string{u'a', 0xD840, 0xDC00, u'b'}, "", nullptr, "a?b"},
        {"lone surrogate", 936, std::u16string{u'a', 0xD800}, "", nullptr, "a?"},
        {"lead byte at the end", 936, u"", "a\x81", u"a\uFFFD", nullptr},
        {"invalid Big5 lead byte", 950, u"", "\xFF" "a", u"\uFFFDa", nullptr},
        {"undefined 1252 byte", 1252, u"", "x\x81y", u"x\uFFFDy", nullptr},
    };
    for (const InvalidCase& c : cases) {
        if (c.replaced_bytes) {
            EXPECT_FALSE(plat::Utf16ToCodePage(c.text, c.code_page)) << c.name;
            EXPECT_EQ(plat::Utf16ToCodePage(c.text, c.code_page, plat::OnInvalid::Replace), c.replaced_bytes) << c.name;
        } else {
            EXPECT_FALSE(plat::CodePageToUtf16(c.bytes, c.code_page)) << c.name;
            EXPECT_EQ(plat::CodePageToUtf16(c.bytes, c.code_page, plat::OnInvalid::Replace), c.replaced_text) << c.name;
        }
    }
}

TEST_F(CodePageTest, RefusesUnsupportedCodePages)
{
    // A plain ASCII letter leaves the code page as the only reason to fail, and Replace does not
    // rescue it.
    EXPECT_FALSE(plat::Utf16ToCodePage(u"a", 932));
    EXPECT_FALSE(plat::CodePageToUtf16("a", 65001, plat::OnInvalid::Replace));
}

TEST_F(CodePageTest, ActiveCodePageSwitchesTheNarrowConversion)
{
    const std::string bytes = "\xD6\xD0\xCE\xC4"; // 中文 in GBK; other characters in Big5

    ASSERT_TRUE(plat::SetActiveCodePage(936));
    EXPECT_EQ(plat::ActiveCodePage(), 936);
    EXPECT_EQ(plat::ActiveCodePageToUtf16(bytes), u"\u4E2D\u6587");
    EXPECT_EQ(plat::Utf16ToActiveCodePage(u"\u4E2D\u6587"), bytes);

    ASSERT_TRUE(plat::SetActiveCodePage(950));
    auto as_big5 = plat::ActiveCodePageToUtf16(bytes);
    ASSERT_TRUE(as_big5);
    EXPECT_NE(*as_big5, u"\u4E2D\u6587");
    // Four bytes read as two double-byte characters.
    EXPECT_EQ(as_big5->size(), 2u);

    ASSERT_TRUE(plat::SetActiveCodePage(1252));
    // In 1252 each byte is a character of its own, so the same four bytes give four characters.
    EXPECT_EQ(plat::ActiveCodePageToUtf16(bytes), u"\u00D6\u00D0\u00CE\u00C4");
    EXPECT_FALSE(plat::Utf16ToActiveCodePage(u"\u4E2D"));

    // A refused switch must leave the previous choice, 1252, in force.
    EXPECT_FALSE(plat::SetActiveCodePage(1251));
    EXPECT_EQ(plat::ActiveCodePage(), 1252);
}

} // namespace
