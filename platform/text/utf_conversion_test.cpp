/*
 * Compares both conversions with fixed tables. Well-formed text is tested both ways; damaged UTF-8
 * and unpaired surrogates are tested one way only, because a replacement cannot be turned back
 * into what it replaced. The UTF-8 tables also check that IsWellFormedUtf8 agrees with the
 * decoder.
 */
#include "platform/text/utf_conversion.h"

#include <gtest/gtest.h>

namespace {

// utf8 ends at its first NUL, so text with an embedded NUL belongs in the table of std::string
// below.
struct RoundTripCase {
    const char* utf8;
    std::u16string utf16;
};

TEST(UtfConversion, ConvertsBothWaysIncludingSurrogatePairs)
{
    const RoundTripCase cases[] = {
        {"", u""},
        {"RootPath", u"RootPath"},
        {"\xC3\xA9", u"\u00E9"},                               // two bytes
        {"\xE5\x8E\x9F\xE6\x96\x87", u"\u539F\u6587"},           // 原文: three bytes each
        {"\xF0\xA0\x80\x80", std::u16string{0xD840, 0xDC00}},   // U+20000: a surrogate pair
        {"\xF4\x8F\xBF\xBF", std::u16string{0xDBFF, 0xDFFF}},   // U+10FFFF, the last code point
        {"a\xEF\xBF\xBD" "b", u"a\uFFFDb"},                       // U+FFFD itself passes through
    };
    for (const RoundTripCase& c : cases) {
        EXPECT_EQ(plat::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(plat::Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
        EXPECT_TRUE(plat::IsWellFormedUtf8(c.utf8)) << c.utf8;
    }
}

struct InvalidUtf8Case {
    const char* name;
    std::string bytes;
    std::u16string expected;
};

TEST(UtfConversion, ReplacesEachIllFormedUtf8SubsequenceWithOneReplacementCharacter)
{
    // The counts follow from where decoding stops. In E5 8E the second byte could belong to the
    // lead, so both become one replacement; in F4 90 80 80 the 90 is out of range after F4, so all
    // four bytes are replaced singly.
    const InvalidUtf8Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"truncated three-byte at end", "\xE5\x8E", u"\uFFFD"},
        {"truncated three-byte before ASCII", "\xE5\x8E" "a", u"\uFFFDa"},
        {"truncated four-byte", "\xF0\xA0\x80", u"\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead byte", "\xFF" "a", u"\uFFFDa"},
        {"embedded NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const InvalidUtf8Case& c : cases) {
        EXPECT_EQ(plat::Utf8ToUtf16(c.bytes), c.expected) << c.name;
        // Holds only while no row contains a validly encoded U+FFFD, which would be expected in
        // the output although the input is well formed.
        bool has_replacement = c.expected.find(plat::kReplacementCharacter) != std::u16string::npos;
        EXPECT_EQ(plat::IsWellFormedUtf8(c.bytes), !has_replacement) << c.name;
    }
}

TEST(UtfConversion, ReplacesUnpairedSurrogatesWhenEncodingUtf8)
{
    // A high surrogate as the last unit has no successor to look at.
    EXPECT_EQ(plat::Utf16ToUtf8(std::u16string{0xD800}), "\xEF\xBF\xBD");
    EXPECT_EQ(plat::Utf16ToUtf8(std::u16string{u'a', 0xDC00, u'b'}), "a\xEF\xBF\xBD" "b");
    // A high surrogate followed by something other than a low one.
    EXPECT_EQ(plat::Utf16ToUtf8(std::u16string{0xD840, u'x'}), "\xEF\xBF\xBDx");
    // Two high surrogates then a low one: the second pairs, the first is lone.
    EXPECT_EQ(plat::Utf16ToUtf8(std::u16string{0xD840, 0xD840, 0xDC00}), "\xEF\xBF\xBD\xF0\xA0\x80\x80");
}

} // namespace
