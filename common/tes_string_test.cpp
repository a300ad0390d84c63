/*
 * Checks the string through its visible text, length and capacity. Single edits run as a table:
 * each row builds a string from its input, passes it to a function and compares the result.
 * Separate tests cover searching, comparison, growth, sources inside the string's own storage,
 * deep copies, raw buffer writes and code page conversion. The out-of-memory cases end the
 * process, so they run as death tests in a child process.
 */
#include "common/tes_string.h"

#include "platform/text/code_page.h"
#include "tools/fixtures/address_space_limit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Goes through the pointer conversion, so it takes the units before the first 0; whatever lies
// behind that in the storage is not compared.
std::u16string Text(const CTesString& s)
{
    return std::u16string(static_cast<const char16_t*>(s));
}

std::u16string Units(size_t count, char16_t unit = u'x')
{
    return std::u16string(count, unit);
}

// One row of the table. The edit gets a const string and returns a new one, so rows for in-place
// operations work on a copy.
struct EditCase {
    const char* name;
    std::u16string input;
    std::function<CTesString(const CTesString&)> edit;
    std::u16string expected;
};

class TesStringEditTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(TesStringEditTest, GivesTheExpectedText)
{
    const EditCase& c = GetParam();
    CTesString s(c.input.c_str());
    CTesString result = c.edit(s);
    EXPECT_EQ(Text(result), c.expected);
    EXPECT_EQ(result.GetLength(), static_cast<int32_t>(c.expected.size()));
}

// The trims change their object and return nothing, so this trims a copy and hands it back for the
// table.
CTesString Trimmed(const CTesString& s, bool left)
{
    CTesString copy(s);
    left ? copy.TrimLeft() : copy.TrimRight();
    return copy;
}

// The rows sit on the edges of each range. For "abcdef", of length 6, a start of 7 returns early
// while a start of 6 has its count cut to 0, and both give the empty text. The lambda at the end
// turns the row's name into part of the test name, so names must be unique and made of ASCII
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TesStringEditTest,
    ::testing::Values(
        EditCase{"MidNegativeStartCountsFromZero", u"abcdef", [](const CTesString& s) { return s.Mid(-5, 3); }, u"abc"},
        EditCase{"MidStartPastLengthIsEmpty", u"abcdef", [](const CTesString& s) { return s.Mid(7, 2); }, u""},
        EditCase{"MidStartAtLengthIsEmpty", u"abcdef", [](const CTesString& s) { return s.Mid(6, 2); }, u""},
        EditCase{"MidNegativeCountIsEmpty", u"abcdef", [](const CTesString& s) { return s.Mid(0, -1); }, u""},
        EditCase{"MidCountPastEndIsCut", u"abcdef", [](const CTesString& s) { return s.Mid(4, 100); }, u"ef"},
        EditCase{"MidHugeCountDoesNotOverflow", u"abcdef", [](const CTesString& s) { return s.Mid(2, INT32_MAX); }, u"cdef"},
        EditCase{"MidFromStartToEnd", u"abcdef", [](const CTesString& s) { return s.Mid(3); }, u"def"},
        EditCase{"LeftTakesFirstUnits", u"abcdef", [](const CTesString& s) { return s.Left(2); }, u"ab"},
        EditCase{"LeftNegativeIsEmpty", u"abcdef", [](const CTesString& s) { return s.Left(-3); }, u""},
        EditCase{"RightPastLengthIsWholeText", u"abcdef", [](const CTesString& s) { return s.Right(16); }, u"abcdef"},
        EditCase{"RightTakesLastUnits", u"abcdef", [](const CTesString& s) { return s.Right(2); }, u"ef"},
        EditCase{"RightNegativeIsEmpty", u"abcdef", [](const CTesString& s) { return s.Right(INT32_MIN); }, u""},
        EditCase{"TrimRightOfSpacesOnlyIsEmpty", u"   ", [](const CTesString& s) { return Trimmed(s, false); }, u""},
        EditCase{"TrimRightKeepsTabsAndIdeographicSpace", u"a\t\u3000  ", [](const CTesString& s) { return Trimmed(s, false); }, u"a\t\u3000"},
        EditCase{"TrimLeftLeavesIdeographicSpace", u"\u3000 a", [](const CTesString& s) { return Trimmed(s, true); }, u"\u3000 a"},
        EditCase{"TrimLeftRemovesLeadingSpaces", u"  a b ", [](const CTesString& s) { return Trimmed(s, true); }, u"a b "},
        EditCase{"TrimLeftOfSpacesOnlyIsEmpty", u"    ", [](const CTesString& s) { return Trimmed(s, true); }, u""},
        EditCase{"JoinTwoStrings", u"ab", [](const CTesString& s) { return s + CTesString(u"cd"); }, u"abcd"},
        EditCase{"JoinUnitAfter", u"ab", [](const CTesString& s) { return s + u'c'; }, u"abc"},
        EditCase{"JoinUnitBefore", u"ab", [](const CTesString& s) { return u'z' + s; }, u"zab"},
        EditCase{"JoinTextAfter", u"ab", [](const CTesString& s) { return s + u"\u6587"; }, u"ab\u6587"},
        EditCase{"JoinTextBefore", u"ab", [](const CTesString& s) { return u"\u6587" + s; }, u"\u6587ab"},
        EditCase{"JoinNullText", u"ab", [](const CTesString& s) { return s + static_cast<const char16_t*>(nullptr); }, u"ab"},
        EditCase{"MakeUpperFoldsAsciiOnly", u"ab\u00e4\uff41z", [](const CTesString& s) { CTesString c(s); c.MakeUpper(); return c; }, u"AB\u00e4\uff41Z"},
        EditCase{"SetAtInsideReplaces", u"abc", [](const CTesString& s) { CTesString c(s); c.SetAt(1, u'X'); return c; }, u"aXc"},
        EditCase{"SetAtLengthDoesNothing", u"abc", [](const CTesString& s) { CTesString c(s); c.SetAt(3, u'X'); return c; }, u"abc"},
        EditCase{"SetAtNegativeDoesNothing", u"abc", [](const CTesString& s) { CTesString c(s); c.SetAt(-1, u'X'); return c; }, u"abc"},
        EditCase{"AssignOneUnit", u"abc", [](const CTesString& s) { CTesString c(s); c = u'q'; return c; }, u"q"},
        EditCase{"EmptyKeepsNothing", u"abc", [](const CTesString& s) { CTesString c(s); c.Empty(); return c; }, u""}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(TesStringTest, FindGivesFirstIndexOrMinusOne)
{
    CTesString s(u"abcabc");
    // The unit stands at 1 and at 4; the first position is the one reported.
    EXPECT_EQ(s.Find(u'b'), 1);
    EXPECT_EQ(s.Find(u'z'), -1);
    EXPECT_EQ(s.Find(u'\0'), 6); // the terminator
    EXPECT_EQ(CTesString().Find(u'a'), -1);
}

TEST(TesStringTest, CompareIsOrdinalOverUnsignedUnits)
{
    CTesString s(u"abc");
    EXPECT_EQ(s.Compare(u"abc"), 0);
    EXPECT_LT(s.Compare(u"abd"), 0);
    EXPECT_GT(s.Compare(u"ab"), 0);
    // Without folding, lower case sorts after upper case: 'a' is 0x61 and 'A' is 0x41.
    EXPECT_GT(s.Compare(u"ABC"), 0);
    EXPECT_LT(s.Compare(u"\uFFFD"), 0); // units above 0x7FFF sort after ASCII
    EXPECT_EQ(s.CompareNoCase(u"AbC"), 0);
    EXPECT_LT(s.CompareNoCase(u"ABD"), 0);
    EXPECT_NE(CTesString(u"\u00e4").CompareNoCase(u"\u00c4"), 0); // ASCII folding only
    EXPECT_TRUE(CTesString().IsEmpty());
    EXPECT_FALSE(s.IsEmpty());
}

// Capacities that the growth rule gives: 8192 at first, then the smallest
// multiple of 65536 greater than the request.
TEST(TesStringTest, StorageGrowsInWholeSteps)
{
    // Requests up to 8192, the special -1 included, leave the first block in place. For 8193 the
    // division by 65536 gives 0, plus 1 makes one step; for 70000 it gives 1, plus 1 makes two.
    const struct {
        int32_t request;
        int32_t capacity;
    } cases[] = {{-1, 8192}, {0, 8192}, {8192, 8192}, {8193, 65536}, {65535, 65536}, {65536, 131072}, {70000, 131072}};
    for (const auto& c : cases) {
        CTesString s(u"kept");
        s.GetBuffer(c.request);
        EXPECT_EQ(s.GetCapacity(), c.capacity) << c.request;
        EXPECT_EQ(Text(s), u"kept") << c.request;
    }

    CTesString s;
    EXPECT_EQ(s.GetCapacity(), 8192);
    EXPECT_EQ(s.GetLength(), 0);
    // 8191 units and the terminator fill the first block exactly. One unit more needs 8193 and
    // brings the first growth.
    s = Units(8191).c_str();
    EXPECT_EQ(s.GetCapacity(), 8192);
    s = Units(8192).c_str();
    EXPECT_EQ(s.GetCapacity(), 65536);
    EXPECT_EQ(s.GetLength(), 8192);
    s = u"a"; // storage never shrinks
    EXPECT_EQ(s.GetCapacity(), 65536);
}

TEST(TesStringTest, AppendingPastTheStorageKeepsBothParts)
{
    // The block grows twice. 8000 + 300 units and a terminator need 8301, which gives 65536; 70000
    // more need 78301, which gives 131072. The last single unit fits without growth.
    CTesString s(Units(8000, u'a').c_str());
    s += Units(300, u'b').c_str();
    s += CTesString(Units(70000, u'c').c_str());
    s += u'd';
    EXPECT_EQ(Text(s), Units(8000, u'a') + Units(300, u'b') + Units(70000, u'c') + u"d");
    EXPECT_EQ(s.GetCapacity(), 131072);
}

// The source of an assignment or append may be the string's own storage,
// also when the append makes it grow (the old storage must outlive the copy).
TEST(TesStringTest, SourceInsideItsOwnStorage)
{
    CTesString s(Units(5000, u'a').c_str());
    // 10001 units are needed and 8192 are there, so this append replaces the very block it reads
    // from.
    s += s;
    EXPECT_EQ(Text(s), Units(10000, u'a'));

    s = u"0123456789";
    // Nothing grows here: six units move down by four within the same block, so source and target
    // overlap.
    s = static_cast<const char16_t*>(s) + 4;
    EXPECT_EQ(Text(s), u"456789");

    CTesString& self = s;
    // The assignment has no check for self; Store moves the units onto themselves and rewrites the
    // terminator.
    s = self;
    EXPECT_EQ(Text(s), u"456789");

    CTesString big(Units(6000, u'z').c_str());
    // The source starts 1000 units in, so 5000 units are added to 6000. The 11001 units needed
    // force growth while the pointer still refers to the old block.
    big += static_cast<const char16_t*>(big) + 1000;
    EXPECT_EQ(Text(big), Units(11000, u'z'));
}

TEST(TesStringTest, CopiesAreDeep)
{
    CTesString original(u"page");
    CTesString copy(original);
    CTesString assigned;
    assigned = original;
    // One copy is edited in place and the other by appending; storage shared with the original
    // would show up in its text below.
    copy.SetAt(0, u'P');
    assigned += u"s";
    EXPECT_EQ(Text(original), u"page");
    EXPECT_EQ(Text(copy), u"Page");
    EXPECT_EQ(Text(assigned), u"pages");
    EXPECT_NE(static_cast<const char16_t*>(copy), static_cast<const char16_t*>(original));
}

TEST(TesStringTest, GetBufferTextEndsAtItsFirstZero)
{
    CTesString s;
    // Ten units are within the initial capacity, so this is the existing block and the writes
    // below go straight into the string.
    char16_t* buffer = s.GetBuffer(10);
    buffer[0] = u'h';
    buffer[1] = u'i';
    buffer[2] = 0;
    buffer[3] = u'x';
    // The length passed is ignored: the 0 at index 2 ends the text, so the 'x' behind it is not
    // part of it.
    s.ReleaseBuffer(4);
    EXPECT_EQ(Text(s), u"hi");
    EXPECT_EQ(s.GetAt(1), u'i');
    EXPECT_EQ(s[0], u'h');
}

TEST(TesStringTest, AllocSysStringCopiesTheTextUpToItsFirstZero)
{
    // The character U+2000B takes two units, so this text has six units for five characters.
    CTesString s(u"\u66F8\U0002000B ok");
    plat::Bstr copy = s.AllocSysString();
    EXPECT_EQ(copy.Str(), u"\u66F8\U0002000B ok");
    s.SetAt(0, u'x'); // the copy is the caller's own
    EXPECT_EQ(copy.Str()[0], u'\u66F8');

    // With -1 nothing is reserved; the pointer is to the current storage.
    char16_t* buffer = s.GetBuffer(-1);
    buffer[3] = 0; // cut after the surrogate pair (units 1 and 2)
    EXPECT_EQ(s.AllocSysString().Str(), u"x\U0002000B");
    EXPECT_TRUE(CTesString().AllocSysString().IsEmpty());
}

// The active code page outlasts a test. Resetting it in TearDown also works when an ASSERT leaves
// the test body early.
class TesStringCodePageTest : public ::testing::Test {
protected:
    void TearDown() override { plat::SetActiveCodePage(plat::kDefaultCodePage); }
};

TEST_F(TesStringCodePageTest, EightBitTextConvertsWithTheActiveCodePage)
{
    // The first two rows spell the same two characters in different bytes, so a conversion that
    // ignored the active code page could not satisfy both.
    const struct {
        int codePage;
        const char* bytes;
        std::u16string expected;
    } cases[] = {
        {950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},          // Big5
        {936, "\xD6\xD0\xCE\xC4", u"\u4E2D\u6587"},          // GBK
        {1252, "caf\xE9 \x80", u"caf\u00E9 \u20AC"},
        {950, "ab\xA4", u"ab\uFFFD"},                        // cut double-byte character
        {950, "", u""},
    };
    for (const auto& c : cases) {
        // An assertion, since the comparison below means nothing if the code page was not set.
        ASSERT_TRUE(plat::SetActiveCodePage(c.codePage));
        EXPECT_EQ(Text(CTesString(c.bytes)), c.expected) << c.codePage << " " << c.bytes;
    }
    // The casts select the constructor; a bare nullptr would be ambiguous between the two pointer
    // types.
    EXPECT_EQ(Text(CTesString(static_cast<const char*>(nullptr))), u"");
    EXPECT_EQ(Text(CTesString(static_cast<const char16_t*>(nullptr))), u"");

    ASSERT_TRUE(plat::SetActiveCodePage(1252));
    // Each byte becomes one unit here, and 9000 units with a terminator exceed the first 8192, so
    // the converting constructor has to grow the block too.
    std::string wide(9000, 'w');
    CTesString converted(wide.c_str());
    EXPECT_EQ(converted.GetLength(), 9000);
    EXPECT_EQ(converted.GetCapacity(), 65536);
}

// When no storage can be had the user sees the platform's box with the
// message and an OK button, and the process ends with a non-zero code.
constexpr const char* kOutOfMemoryBox =
    "message box \\(platform, flags 0\\).*Fail to allocate memory in the CTesString";

// The request rounds up past the signed 32-bit limit, so the process ends before an allocation is
// tried. Should GetBuffer return, the child exits with 0 and the expected exit code is not met.
// The pattern is matched against what the child writes to stderr.
TEST(TesStringDeathTest, GrowthBeyondA32BitCapacityEndsTheProcess)
{
    EXPECT_EXIT(
        {
            CTesString s(u"x");
            s.GetBuffer(INT32_MAX);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(kTesStringOutOfMemoryExit), kOutOfMemoryBox);
}

// 268435456 units pass the 32-bit check, so here the allocation itself has to fail, under the
// limit set just before. That limit is set inside the death test statement and so affects the
// child process alone. If it cannot be set, the child exits with 0 and the test fails.
TEST(TesStringDeathTest, FailedAllocationEndsTheProcess)
{
    EXPECT_EXIT(
        {
            CTesString s(u"x");
            if (!LimitAddressSpace(64 << 20))
                std::_Exit(0);
            s.GetBuffer(256 << 20); // 512 MiB
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(kTesStringOutOfMemoryExit), kOutOfMemoryBox);
}

} // namespace
