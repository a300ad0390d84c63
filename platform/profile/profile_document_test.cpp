/*
 * Tables of cases for ProfileDocument: lookups, successful changes, and changes that must be
 * refused. Each table has a parameterised test that builds a document from the case's bytes, makes
 * one call and compares the complete output bytes, so damage to a neighbouring line is caught as
 * well as a wrong result. A last test writes double-byte text into empty documents. To cover a new
 * rule, add a row to the table that fits.
 */
#include "platform/profile/profile_document.h"

#include "platform/text/code_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using plat::ProfileDocument;

struct LookupCase {
    // Becomes part of the test's name, so it has to be unique in its table and made of letters,
    // digits or underscores.
    const char* name;
    int codePage;
    // A std::string, not a char pointer, so that a case can hold a NUL. Such a case passes its
    // length: "[S]", a line feed, "k=ab", the NUL, "cd" and a line feed make 12 bytes.
    std::string bytes;
    std::u16string section;
    std::u16string key;
    // No value means that the section or key is missing, which differs from an empty string for a
    // key that is present with nothing after '='.
    std::optional<std::u16string> expected;
};

// GoogleTest calls this to print a case in its messages; the name is easier to read there than a
// dump of the fields.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class ProfileLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ProfileLookup, FindsTheValue)
{
    const LookupCase& c = GetParam();
    ProfileDocument document(c.bytes, c.codePage);
    EXPECT_EQ(document.Find(c.section, c.key), c.expected);
    // Reading changes nothing.
    EXPECT_EQ(document.Bytes(), c.bytes);
}

constexpr int kWestern = plat::kCodePageWestern;
constexpr int kBig5 = plat::kCodePageTraditionalChinese;
constexpr int kGbk = plat::kCodePageSimplifiedChinese;

// Blanks are trimmed at two levels: "  [ System ]  " first loses the outer ones, then those inside
// the brackets, and leaves "System". With a repeated section the second is not merged into the
// first, so key y under the second header "[a]" is not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileLookup,
    ::testing::Values(
        LookupCase{"Plain", kWestern, "[System]\r\nUserName=BOB\r\n", u"System", u"UserName", u"BOB"},
        LookupCase{"NamesIgnoreCase", kWestern, "[system]\nusername=bob\n", u"SYSTEM", u"UserName", u"bob"},
        LookupCase{"BlanksTrimmed", kWestern, "  [ System ]  \n \tBKMUSIC \t=  3 \t\n", u"System", u"BKMUSIC", u"3"},
        LookupCase{"EmptyValueIsPresent", kWestern, "[S]\nk=\n", u"S", u"k", u""},
        LookupCase{"EqualsInValue", kWestern, "[S]\nk=a=b\n", u"S", u"k", u"a=b"},
        LookupCase{"ValueEndsAtNul", kWestern, std::string("[S]\nk=ab\0cd\n", 12), u"S", u"k", u"ab"},
        LookupCase{"LastLineWithoutEnding", kWestern, "[S]\nk=1", u"S", u"k", u"1"},
        LookupCase{"MissingSection", kWestern, "[S]\nk=1\n", u"T", u"k", std::nullopt},
        LookupCase{"MissingKey", kWestern, "[S]\nk=1\n", u"S", u"j", std::nullopt},
        LookupCase{"EntryBeforeAnySection", kWestern, "k=1\n[S]\n", u"S", u"k", std::nullopt},
        LookupCase{"KeyOfTheRightSection", kWestern, "[A]\nk=1\n[B]\nk=2\n", u"B", u"k", u"2"},
        LookupCase{"FirstOfTwoKeys", kWestern, "[A]\nk=1\nK=2\n", u"A", u"k", u"1"},
        LookupCase{"OnlyTheFirstOfTwoSections", kWestern, "[A]\nx=1\n[a]\ny=2\n", u"A", u"y", std::nullopt},
        LookupCase{"CommentIsNoEntry", kWestern, "[S]\n;k=1\n", u"S", u"k", std::nullopt},
        LookupCase{"LineWithoutEqualsIsNoEntry", kWestern, "[S]\nk\n", u"S", u"k", std::nullopt},
        LookupCase{"UnclosedHeaderIsNoSection", kWestern, "[S\nk=1\n", u"S", u"k", std::nullopt},
        LookupCase{"WesternAccents", kWestern, "[S]\nk=caf\xE9\n", u"S", u"k", u"caf\u00E9"},
        // In Big5, the second byte of U+4E5F is ']': the header must not end
        // inside the character.
        LookupCase{"Big5TrailByteIsBracket", kBig5, "[\xA4\x5D]\r\nk=1\r\n", u"\u4E5F", u"k", u"1"},
        // U+4E59 and U+5140 differ only in a second byte 'A' / 'a': names
        // must not match by folding bytes.
        LookupCase{"Big5TrailBytesNotFolded", kBig5, "[\xA4\x41]\nk=1\n", u"\u5140", u"k", std::nullopt},
        LookupCase{"Big5Value", kBig5, "[System]\nUserName=\xB1\x69\xA4\x54\n", u"System", u"UserName", u"張三"},
        LookupCase{"Big5TrailByteIsBackslash", kBig5, "[S]\nk=\xA5\x5C\n", u"S", u"k", u"功"},
        LookupCase{"GbkTrailByteIsBracket", kGbk, "[\x81\x5D]\nk=\xC3\xC7\n", u"\u4E5A", u"k", u"们"},
        // A byte that is not text in the code page spoils only its line.
        LookupCase{"BadByteElsewhere", kBig5, "[S]\nx=\xFF\xFF\nk=2\n", u"S", u"k", u"2"},
        LookupCase{"BadByteReadsAsReplacement", kBig5, "[S]\nk=a\xFF\n", u"S", u"k", u"a\uFFFD"}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// There is no code page here because these cases use the Western one; they are about where a line
// goes and how it ends.
struct SetCase {
    const char* name;
    std::string before;
    std::u16string section;
    std::u16string key;
    std::u16string value;
    std::string after;
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class ProfileSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(ProfileSet, RewritesOnlyTheEntry)
{
    const SetCase& c = GetParam();
    ProfileDocument document(c.before, kWestern);
    ASSERT_TRUE(document.Set(c.section, c.key, c.value));
    EXPECT_EQ(document.Bytes(), c.after);
    // Parsing the output again shows that the value can be read from the bytes, not just from the
    // document that was changed.
    EXPECT_EQ(ProfileDocument(document.Bytes(), kWestern).Find(c.section, c.key), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileSet,
    ::testing::Values(
        // The key keeps its spelling, its line ending and its place; the
        // other lines keep their bytes.
        SetCase{"InPlace", "[System]\r\n username = a \r\n; note\r\nX=1", u"SYSTEM", u"UserName", u"B",
                "[System]\r\nusername=B\r\n; note\r\nX=1"},
        SetCase{"InPlaceOnLastLine", "[S]\nk=1", u"S", u"K", u"2", "[S]\nk=2"},
        SetCase{"NewKeyAfterLastEntry", "[A]\nx=1\n;c\n\n[B]\ny=2\n", u"a", u"z", u"3",
                "[A]\nx=1\nz=3\n;c\n\n[B]\ny=2\n"},
        SetCase{"NewKeyInEmptySection", "[A]\r\n[B]\r\n", u"A", u"k", u"v", "[A]\r\nk=v\r\n[B]\r\n"},
        SetCase{"NewKeyAfterUnendedLine", "[A]\nx=1", u"A", u"k", u"v", "[A]\nx=1\nk=v\n"},
        SetCase{"NewSectionInEmptyFile", "", u"System", u"BKMUSIC", u"0", "[System]\r\nBKMUSIC=0\r\n"},
        SetCase{"NewSectionAfterUnendedLine", "[A]\nx=1", u"B", u"k", u"v", "[A]\nx=1\n[B]\nk=v\n"},
        SetCase{"OnlyTheFirstSectionIsWritten", "[A]\nx=1\n[A]\ny=2\n", u"A", u"y", u"3",
                "[A]\nx=1\ny=3\n[A]\ny=2\n"},
        SetCase{"EmptyValue", "[S]\nk=1\n", u"S", u"k", u"", "[S]\nk=\n"}),
    [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// The code page is part of the case because some values are refused just for lacking a form in it.
struct RefusedCase {
    const char* name;
    int codePage;
    std::u16string section;
    std::u16string key;
    std::u16string value;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class ProfileSetRefused : public ::testing::TestWithParam<RefusedCase> {};

// A name or value that would not read back as written (or would add lines)
// is refused, and the document keeps its bytes.
TEST_P(ProfileSetRefused, ChangesNothing)
{
    const RefusedCase& c = GetParam();
    // The document already has section S and key k, so the value cases would rewrite a line, most
    // key cases would add one to S, and the section cases would add a section. A refusal therefore
    // covers each way that Set can change the document.
    const std::string before = "[S]\r\nk=1\r\n";
    ProfileDocument document(before, c.codePage);
    EXPECT_FALSE(document.Set(c.section, c.key, c.value));
    EXPECT_EQ(document.Bytes(), before);
}

// ValueWithLineBreak shows what is at stake: written as given, the text after the line feed would
// become an entry of its own, "FACILITY=PIPE". KeyWithOuterBlank is refused because the tab would
// be trimmed on reading and the key would come back as "k". ValueWithNul passes a length of 3, as
// the literal alone would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileSetRefused,
    ::testing::Values(RefusedCase{"EmptySection", kWestern, u"", u"k", u"v"},
                      RefusedCase{"SectionWithBracket", kWestern, u"a]b", u"k", u"v"},
                      RefusedCase{"SectionWithLineBreak", kWestern, u"a\nb", u"k", u"v"},
                      RefusedCase{"SectionWithOuterBlank", kWestern, u" S", u"k", u"v"},
                      RefusedCase{"EmptyKey", kWestern, u"S", u"", u"v"},
                      RefusedCase{"KeyWithEquals", kWestern, u"S", u"a=b", u"v"},
                      RefusedCase{"KeyLikeAHeader", kWestern, u"S", u"[a", u"v"},
                      RefusedCase{"KeyLikeAComment", kWestern, u"S", u";a", u"v"},
                      RefusedCase{"KeyWithCarriageReturn", kWestern, u"S", u"a\r", u"v"},
                      RefusedCase{"KeyWithOuterBlank", kWestern, u"S", u"k\t", u"v"},
                      RefusedCase{"ValueWithLineBreak", kWestern, u"S", u"k", u"a\nFACILITY=PIPE"},
                      RefusedCase{"ValueWithNul", kWestern, u"S", u"k", std::u16string(u"a\0b", 3)},
                      RefusedCase{"ValueNotInWestern", kWestern, u"S", u"k", u"張三"},
                      RefusedCase{"SimplifiedValueNotInBig5", kBig5, u"S", u"k", u"们"},
                      RefusedCase{"NewSectionNotInBig5", kBig5, u"\U0001F600", u"k", u"v"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// The documents start empty, so there is no line ending to copy and the new lines end in CR LF.
TEST(ProfileDocument, WritesTextInTheCodePage)
{
    ProfileDocument big5("", kBig5);
    ASSERT_TRUE(big5.Set(u"System", u"UserName", u"張三"));
    EXPECT_EQ(big5.Bytes(), "[System]\r\nUserName=\xB1\x69\xA4\x54\r\n");

    ProfileDocument gbk("", kGbk);
    // The second byte of this character in GBK is 0x5D, the code of ']'. Set accepts the name
    // because it checks the UTF-16 text, where no bracket occurs.
    ASSERT_TRUE(gbk.Set(u"\u4E5A", u"k", u"们"));
    EXPECT_EQ(gbk.Bytes(), "[\x81\x5D]\r\nk=\xC3\xC7\r\n");
}

} // namespace
