/*
 * Tests the lookup of a page record by the text of its token and the copying of its notes. Both
 * tests run tables of cases: the first sets one live record against texts that must name nothing,
 * the second varies the count over a record of three notes.
 */
#include "controls/pageview/control/host_page_record.h"

#include "search/page_record_token.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Widens char by char, which is right only for ASCII such as digits.
std::u16string Text(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Digits of the token, padded with leading zeros to `width` characters.
std::u16string Padded(plat::HandleToken token, size_t width)
{
    std::string digits = std::to_string(token);
    // The comparison keeps the unsigned subtraction from wrapping when the token is already longer
    // than the width.
    return Text(std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits);
}

TEST(HostPageRecord, OnlyAPlainLiveTokenOfAPageRecordNamesTheRecord)
{
    PageRecord record;
    record.pageNumber = 77;
    PageRecordToken token(record);
    ASSERT_NE(token.Token(), 0);

    PageRecord freed;
    auto staleToken = std::make_unique<PageRecordToken>(freed);
    // The text is taken while the token lives; the reset then ends its registration and leaves a
    // well-formed number that names nothing.
    const std::u16string stale = staleToken->Text();
    staleToken.reset();

    int other = 0;
    // A live handle in the same registry under another type tag, so only the kind can be the
    // reason for refusing it.
    const plat::HandleToken foreign = plat::RegisterHandle(plat::HandleTypeTag("DIAL"), &other, sizeof other);
    ASSERT_NE(foreign, 0);

    struct Case {
        const char* name;
        std::u16string url;
        bool names;
    } const cases[] = {
        { "the token", token.Text(), true },
        { "the token in 19 characters", Padded(token.Token(), 19), true },
        { "the token in 20 characters", Padded(token.Token(), 20), false },
        { "empty", u"", false },
        { "zero", u"0", false },
        { "letters", u"abc", false },
        { "digits and a letter", token.Text() + u"x", false },
        { "a leading space", u" " + token.Text(), false },
        { "a sign", u"+" + token.Text(), false },
        { "full-width digits", u"\uFF11\uFF12", false },
        { "above 31 bits", u"2147483648", false },
        { "a stale token", stale, false },
        { "a token of another kind", Text(std::to_string(foreign)), false },
    };
    // The 19 and 20 character cases differ by one leading zero and so pin the limit of
    // kMaxUrlBytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageRecordOfUrl(c.url), c.names ? &record : nullptr);
    }
    // Released before the local it points to goes out of scope.
    plat::ReleaseHandle(foreign, plat::HandleTypeTag("DIAL"));
}

TEST(HostPageRecord, NotesAreCopiedAsFarAsTheRecordCountsAndHoldsThem)
{
    PageRecord record;
    record.noteItems = { { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } };
    struct Case {
        int32_t count;
        size_t copied;
    } const cases[] = { { 3, 3 }, { 2, 2 }, { 5, 3 }, { 0, 0 }, { -1, 0 } };
    // With three notes held, a count of 5 is cut to 3, and 0 and -1 both give none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        record.noteCount = c.count;
        const std::vector<DatumItem> notes = CopyPageNotes(record);
        ASSERT_EQ(notes.size(), c.copied);
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].DatumID, record.noteItems[i].DatumID);
            EXPECT_EQ(notes[i].Position, record.noteItems[i].Position);
        }
    }
    // The copy does not change with the record.
    record.noteCount = 3;
    const std::vector<DatumItem> notes = CopyPageNotes(record);
    record.noteItems[0].DatumID = 100;
    EXPECT_EQ(notes[0].DatumID, 1);
}

} // namespace
