/*
 * Runs the reader on real files written to a temporary folder. A table of cases goes through
 * ReadKeyValueFile, each pairing a file's text and a key with the expected result. The remaining
 * tests cover paths that cannot be read, and keep one file open over several calls to check where
 * each call starts and stops.
 */
#include "common/key_value_file.h"

#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

// Lets unique_ptr close the stream; it does not call the deleter for a null pointer, so a failed
// fopen does no harm.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

class KeyValueFileTest : public ::testing::Test {
protected:
    // Binary mode puts CR and LF on disk exactly as given. Every call uses the same name and
    // replaces the earlier text; the temporary stream is closed at the end of its statement, so
    // the file is complete before the path is returned.
    std::filesystem::path Write(const std::string& text)
    {
        std::filesystem::path path = m_dir.Path() / "Version.txt";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return path;
    }

    File Open(const std::string& text) { return File(std::fopen(Write(text).c_str(), "r")); }

    TempDir m_dir;
};

// `name` becomes part of the test's name, so it must be unique and consist of letters and digits.
// `value` counts only when `result` is 1.
struct Lookup {
    const char* name;
    std::string file;
    std::string key;
    int32_t result;
    std::string value;
};

class KeyValueLookupTest : public KeyValueFileTest, public ::testing::WithParamInterface<Lookup> {};

TEST_P(KeyValueLookupTest, FindsTheFirstMatchingLine)
{
    const Lookup& c = GetParam();
    std::string value = "(untouched)";
    EXPECT_EQ(ReadKeyValueFile(c.key, value, Write(c.file)), c.result);
    // The preset text tells a value left alone from one set to an empty string, as in the
    // EmptyValue case.
    EXPECT_EQ(value, c.result ? c.value : "(untouched)");
}

// Well over the 1023 characters a line may hold, so reading it ends the search.
const std::string kLong(2000, 'x');

// The 1023 and 1024 cases sit on either side of the limit. With CR LF 1023 still fits, because the
// line end is recognised before the check for a full buffer.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyValueLookupTest,
    ::testing::Values(
        Lookup{"CommentsAreSkippedFirstMatchWins", "#FreqVersion=1\nFreqVersion=12\nFreqVersion=13\n", "FreqVersion", 1, "12"},
        Lookup{"KeysAreCaseSensitive", "#FreqVersion=1\nFreqVersion=12\nFreqVersion=13\n", "freqversion", 0, ""},
        Lookup{"ValueKeepsFurtherEquals", "A=b=c\n", "A", 1, "b=c"},
        Lookup{"SpaceBeforeEqualsIsPartOfTheKey", "A =1\n", "A", 0, ""},
        Lookup{"KeyWithItsSpaceMatches", "A =1\n", "A ", 1, "1"},
        Lookup{"ValueKeepsItsSpaces", "K= a b \n", "K", 1, " a b "},
        Lookup{"EmptyValue", "K=\n", "K", 1, ""},
        Lookup{"LongLineBeforeTheKeyEndsTheSearch", kLong + "\nFreqVersion=12\n", "FreqVersion", 0, ""},
        Lookup{"LongLineAfterTheKeyIsNotReached", "FreqVersion=12\n" + kLong + "\n", "FreqVersion", 1, "12"},
        Lookup{"LineOf1023CharactersFits", std::string(1023, 'y') + "\nK=v\n", "K", 1, "v"},
        Lookup{"LineOf1024CharactersDoesNot", std::string(1024, 'y') + "\nK=v\n", "K", 0, ""},
        Lookup{"CrLfLineEnds", "#comment\r\nFreqVersion=12\r\nOther=3\r\n", "FreqVersion", 1, "12"},
        Lookup{"CrLfLastLineWithoutLineFeed", "A=1\r\nFreqVersion=12\r", "FreqVersion", 1, "12"},
        Lookup{"CrLfLineOf1023CharactersFits", std::string(1023, 'y') + "\r\nK=v\r\n", "K", 1, "v"},
        Lookup{"LoneCarriageReturnStaysInTheValue", "K=a\rb\n", "K", 1, "a\rb"},
        Lookup{"EmptyLinesAreSkipped", "\n\r\n\nK=v\n\n", "K", 1, "v"},
        Lookup{"LastLineWithoutLineFeed", "A=1\nK=v", "K", 1, "v"},
        Lookup{"LineWithoutEqualsHasNoKey", "FreqVersion\nFreqVersion=4\n", "FreqVersion", 1, "4"},
        Lookup{"OnlyALineWithoutEquals", "FreqVersion\n", "FreqVersion", 0, ""},
        Lookup{"EmptyFile", "", "K", 0, ""}),
    [](const ::testing::TestParamInfo<Lookup>& info) { return std::string(info.param.name); });

TEST_F(KeyValueFileTest, MissingFileGivesZero)
{
    std::string value = "(untouched)";
    EXPECT_EQ(ReadKeyValueFile("FreqVersion", value, m_dir.Path() / "absent.txt"), 0);
    // On Linux fopen can open a folder for reading; the first read then fails, so this 0 comes
    // from the search and not from the open.
    EXPECT_EQ(ReadKeyValueFile("FreqVersion", value, m_dir.Path()), 0); // a folder
    EXPECT_EQ(value, "(untouched)");
}

TEST_F(KeyValueFileTest, FindKeyValueStartsFromTheTopEachTime)
{
    File file = Open("A=1\nB=2\n");
    std::string value;
    EXPECT_EQ(FindKeyValue("B", value, file.get()), 1);
    EXPECT_EQ(value, "2");
    // The first search has already passed A=1, so this one succeeds only because of the rewind.
    EXPECT_EQ(FindKeyValue("A", value, file.get()), 1);
    EXPECT_EQ(value, "1");
}

TEST_F(KeyValueFileTest, ReadTextLineStopsAtItsBufferAndLeavesTheRest)
{
    File file = Open("abcd\n\nxy\r\nlast");
    char buffer[8];
    EXPECT_EQ(ReadTextLine(file.get(), buffer, 4), 0); // "abc" fits, "d" does not
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(ReadTextLine(file.get(), buffer, 4), 1); // the rest of that line
    EXPECT_STREQ(buffer, "d");
    EXPECT_EQ(ReadTextLine(file.get(), buffer, 4), 1); // an empty line
    EXPECT_STREQ(buffer, "");
    // Size 3 is just enough for "xy" and the terminator, so the CR must not need a place.
    EXPECT_EQ(ReadTextLine(file.get(), buffer, 3), 1); // CR LF is not stored
    EXPECT_STREQ(buffer, "xy");
    EXPECT_EQ(ReadTextLine(file.get(), buffer, 5), 1); // no line feed at the end
    EXPECT_STREQ(buffer, "last");
    EXPECT_EQ(ReadTextLine(file.get(), buffer, 4), 0); // end of the file
    EXPECT_STREQ(buffer, "");
    // Without room even for a terminator the call returns before it touches the buffer.
    EXPECT_EQ(ReadTextLine(file.get(), buffer, 0), 0);
}

} // namespace
