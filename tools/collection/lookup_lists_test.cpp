/*
 * Builds the lookup lists from one small catalogue written as statements, and compares them with
 * records worked out by hand. Some lists are compared whole, which also fixes their order; others
 * are sampled at one position. The refusal test reuses the same statements, breaks one of them at
 * a time and looks for the message that names the gap.
 */
#include "tools/collection/lookup_lists.h"

#include "tools/collection/description_loader.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Entry = std::pair<int32_t, std::vector<std::u16string>>;
using Entries = std::vector<Entry>;

// Three books, one of them made of two sub-books, by three authors (one
// of them the author of the sub-books too), and the keys they need.
constexpr const char* kStatements = R"(freq-version 2
section 1
book 論語|孔子弟子|春秋|9x18
roll 學而|a.txt
section 5
book 四書章句集注|朱熹|宋
sub 大學章句|朱熹|宋|9x18
roll 經一章|b.txt
sub 中庸章句|朱熹|宋|9x18
roll 第一章|c.txt
section 9
book 孟子|孟軻|戰國|9x18
roll 梁惠王|d.txt
strokes 論|15 言 8|论 6 讠 4
strokes 四|5 囗 2|四 5 囗 2
strokes 大|3 大 0|大 3 大 0
strokes 中|4 丨 3|中 4 丨 3
strokes 孟|8 子 5|孟 8 子 5
strokes 孔|4 子 1|孔 4 子 1
strokes 朱|6 木 2|朱 6 木 2
strokes 戰|16 戈 12|战 9 戈 5
reading 論語|lún yǔ|ㄌㄨㄣˊ ㄩˇ
reading 四書章句集注|sì shū zhāng jù jí zhù|ㄙˋ ㄕㄨ ㄓㄤ ㄐㄩˋ ㄐㄧˊ ㄓㄨˋ
reading 大學章句|dà xué zhāng jù|ㄉㄚˋ ㄒㄩㄝˊ ㄓㄤ ㄐㄩˋ
reading 中庸章句|zhōng yōng zhāng jù|ㄓㄨㄥ ㄩㄥ ㄓㄤ ㄐㄩˋ
reading 孟子|mèng zǐ|ㄇㄥˋ ㄗˇ
reading 孔子弟子|kǒng zǐ dì zǐ|ㄎㄨㄥˇ ㄗˇ ㄉㄧˋ ㄗˇ
reading 朱熹|zhū xī|ㄓㄨ ㄒㄧ
reading 孟軻|mèng kē|ㄇㄥˋ ㄎㄜ
dynasty 1|春秋
dynasty 2|戰國
dynasty 6|宋
)";

CollectionDescription Parsed(const std::string& text)
{
    std::string error;
    std::optional<CollectionDescription> d = ParseCollectionStatements(text, error);
    EXPECT_TRUE(d) << error;
    // A failed parse is reported above, yet the test goes on with an empty description, since a
    // function returning a value cannot use ASSERT_TRUE.
    return d ? *d : CollectionDescription {};
}

// Takes the type number counted from 1 and turns records into pairs, which gtest can compare as a
// whole.
Entries Of(const LookupSetDescription& set, int type)
{
    Entries entries;
    for (const LookupEntry& entry : set.types[static_cast<size_t>(type - 1)])
        entries.emplace_back(entry.value, entry.texts);
    return entries;
}

TEST(LookupLists, FileEveryCharacterBookAndAuthorByEachKey)
{
    std::string error;
    std::optional<LookupSetDescription> set = BuildLookupLists(Parsed(kStatements), error);
    ASSERT_TRUE(set) << error;

    // Characters by the strokes of the simplified form, offered as the
    // collection writes them; by the traditional form.
    EXPECT_EQ(Of(*set, 1), (Entries { { 3, { u"大" } }, { 4, { u"中" } }, { 4, { u"孔" } }, { 5, { u"四" } },
                                      { 6, { u"論" } }, { 6, { u"朱" } }, { 8, { u"孟" } }, { 9, { u"戰" } } }));
    // Ordered by the strokes beyond the radical: 大 0, 孔 1, 四 and 朱 2, 中 3, then 論 with 4 at index
    // 5.
    EXPECT_EQ(Of(*set, 2)[5], (Entry { 4, { u"讠", u"論" } }));
    EXPECT_EQ(Of(*set, 3).back(), (Entry { 16, { u"戰" } }));
    EXPECT_EQ(Of(*set, 4).back(), (Entry { 12, { u"戈", u"戰" } }));

    // Every book and sub-book, by the first character and syllable.
    EXPECT_EQ(Of(*set, 5), (Entries { { 3, { u"大學章句" } }, { 4, { u"中庸章句" } }, { 5, { u"四書章句集注" } },
                                      { 6, { u"論語" } }, { 8, { u"孟子" } } }));
    EXPECT_EQ(Of(*set, 6), (Entries { { 0, { u"大", u"大學章句" } }, { 2, { u"囗", u"四書章句集注" } },
                                      { 3, { u"丨", u"中庸章句" } }, { 4, { u"讠", u"論語" } }, { 5, { u"子", u"孟子" } } }));
    // By the simplified form 論語 came before 孟子; with 15 traditional strokes it moves to the end.
    EXPECT_EQ(Of(*set, 7)[4], (Entry { 15, { u"論語" } }));
    EXPECT_EQ(Of(*set, 8)[4], (Entry { 8, { u"言", u"論語" } }));
    EXPECT_EQ(Of(*set, 9), (Entries { { 0, { u"d", u"大學章句" } }, { 0, { u"l", u"論語" } }, { 0, { u"m", u"孟子" } },
                                      { 0, { u"s", u"四書章句集注" } }, { 0, { u"zh", u"中庸章句" } } }));
    // Both initial and final are part of the key, so "l" with "un" follows the "d" of 大學章句.
    EXPECT_EQ(Of(*set, 10)[1], (Entry { 0, { u"l", u"un", u"論語" } }));
    // Zhuyin letters sort by code unit, so ㄇ comes first here, ahead of ㄉ and ㄌ, unlike the order
    // of the pinyin letters.
    EXPECT_EQ(Of(*set, 11)[0], (Entry { 0, { u"ㄇ", u"孟子" } }));
    // The syllable ㄙˋ has no separate final, and the record is expected to repeat the initial in
    // its place.
    EXPECT_EQ(Of(*set, 12).back(), (Entry { 0, { u"ㄙ", u"ㄙ", u"四書章句集注" } }));

    // Each author once, though 朱熹 wrote three books.
    EXPECT_EQ(Of(*set, 13), (Entries { { 4, { u"孔子弟子" } }, { 6, { u"朱熹" } }, { 8, { u"孟軻" } } }));
    EXPECT_EQ(Of(*set, 14).size(), 3u);
    EXPECT_EQ(Of(*set, 18), (Entries { { 0, { u"k", u"ong", u"孔子弟子" } }, { 0, { u"m", u"eng", u"孟軻" } },
                                       { 0, { u"zh", u"u", u"朱熹" } } }));
    // Index 2 is the last of the three authors, after ㄇ and ㄎ.
    EXPECT_EQ(Of(*set, 20)[2], (Entry { 0, { u"ㄓ", u"ㄨ", u"朱熹" } }));
    // By dynasty, in the order of the dynasties' numbers.
    EXPECT_EQ(Of(*set, 21), (Entries { { 1, { u"孔子弟子" } }, { 2, { u"孟軻" } }, { 6, { u"朱熹" } } }));
}

TEST(LookupLists, RefuseNamesWithoutTheirKeys)
{
    // Each replacement leaves statements that still parse but miss one key or contradict another.
    // Replacing 孟 in its strokes statement changes only the traditional form, which is the one
    // names are matched on. The book 孟子 is filed before its author, so the message names the book.
    struct Case {
        std::string from, to; // replaced in the statements
        const char* message;
    } cases[] = {
        { "reading 大學章句", "reading 大學集注", "book 大學章句 has no reading" },
        { "reading 孟軻", "reading 孟輿", "author 孟軻 has no reading" },
        { "strokes 孟", "strokes 孖", "the first character of book 孟子 has no stroke keys" },
        { "dynasty 2|戰國", "dynasty 2|戰", "the dynasty 戰國 of 孟軻 has no number" },
        { "sub 中庸章句|朱熹|宋", "sub 中庸章句|朱熹|春秋", "author 朱熹 is of the dynasties 宋 and 春秋" },
    };
    for (const Case& c : cases) {
        std::string text = kStatements;
        // Only the first occurrence is replaced; if `from` were not in the statements, replace
        // would throw instead of testing nothing.
        text.replace(text.find(c.from), c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(BuildLookupLists(Parsed(text), error)) << c.to;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
