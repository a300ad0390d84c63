/*
 * Tests the parser and the loader of the collection's description at three levels. Texts held in
 * memory go to ParseCollectionStatements: one complete example compared field by field, then a
 * table of faulty texts, each paired with a part of the message it must produce. The folder tests
 * write collection.txt and roll files into a temporary directory, because
 * LoadCollectionDescription also reads the roll texts and demands look-up keys. The shipped
 * description is loaded last and checked for coverage, not for exact contents.
 */
#include "tools/collection/description_loader.h"

#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

// There are no strokes, reading or dynasty statements here, which ParseCollectionStatements
// accepts. The sections jump from 1 to 5: they have to ascend but may leave gaps.
constexpr const char* kStatements = R"(# a small collection
freq-version 3
glyph 𠮷|吉|⿱土口|45
glyph 㝡|最|⿰宀取
section 1
book 論語|孔子弟子|春秋|9x18
roll 學而第一|lunyu/xueer.txt
roll 為政第二|lunyu/weizheng.txt
section 5
book 四書章句集注|朱熹|宋
sub 大學章句|朱熹|宋|8x17
roll 經一章|daxue/jing.txt
sub 中庸章句|朱熹|宋|10x20
roll 第一章|zhongyong/diyi.txt
book 孟子|孟軻|戰國|10x20
roll 梁惠王上|mengzi/a.txt
dict 樂|yue4 le4|ㄩㄝˋ ㄌㄜˋ|五聲八音總名。
variant 為|爲|3
account reader|127.0.0.1 10.0.0.2
)";

TEST(CollectionStatements, ReadEveryKindOfStatement)
{
    std::string error;
    std::optional<CollectionDescription> d = ParseCollectionStatements(kStatements, error);
    // Stops the test on failure, since everything below dereferences d; the parser's message is
    // printed as the reason.
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->freqVersion, 3u);

    ASSERT_EQ(d->glyphs.size(), 2u);
    EXPECT_EQ(d->glyphs[0].character, U'\U00020BB7');
    EXPECT_EQ(d->glyphs[0].standard, U'吉');
    EXPECT_EQ(d->glyphs[0].arrangement, GlyphArrangement::Above);
    EXPECT_EQ(d->glyphs[0].first, U'土');
    EXPECT_EQ(d->glyphs[0].second, U'口');
    EXPECT_EQ(d->glyphs[0].firstPercent, 45);
    EXPECT_EQ(d->glyphs[1].arrangement, GlyphArrangement::Beside);
    // The second glyph statement has no PERCENT field, so the default share applies.
    EXPECT_EQ(d->glyphs[1].firstPercent, 50);
    // FindGlyph searches by the drawn form: U+3761 is the FORM of the second statement and yields
    // the element inside d->glyphs itself. 最 is only that glyph's STANDARD character, so it finds
    // nothing.
    EXPECT_EQ(d->FindGlyph(U'\u3761'), &d->glyphs[1]);
    EXPECT_EQ(d->FindGlyph(U'最'), nullptr);

    // Three, not five: the two sub statements are stored under 四書章句集注 and don't count as books of
    // their own.
    ASSERT_EQ(d->books.size(), 3u);
    const BookDescription& lunyu = d->books[0];
    EXPECT_EQ(lunyu.name, u"論語");
    EXPECT_EQ(lunyu.author, u"孔子弟子");
    EXPECT_EQ(lunyu.dynasty, u"春秋");
    EXPECT_EQ(lunyu.section, 1);
    EXPECT_EQ(lunyu.columns, 9);
    EXPECT_EQ(lunyu.rows, 18);
    ASSERT_EQ(lunyu.rolls.size(), 2u);
    EXPECT_EQ(lunyu.rolls[1].name, u"為政第二");
    // The path is kept as written in the statement; no such file has to exist for this test.
    EXPECT_EQ(lunyu.rolls[1].file, "lunyu/weizheng.txt");

    const BookDescription& sishu = d->books[1];
    // A book statement without CxR leaves the grid at 0, and its rolls hang on the sub-books
    // instead.
    EXPECT_EQ(sishu.columns, 0);
    EXPECT_TRUE(sishu.rolls.empty());
    ASSERT_EQ(sishu.subBooks.size(), 2u);
    EXPECT_EQ(sishu.subBooks[1].name, u"中庸章句");
    // A sub statement carries no section, so the 5 comes from the section statement above its
    // parent book.
    EXPECT_EQ(sishu.subBooks[1].section, 5);
    EXPECT_EQ(sishu.subBooks[1].columns, 10);
    ASSERT_EQ(sishu.subBooks[1].rolls.size(), 1u);
    EXPECT_EQ(d->books[2].name, u"孟子"); // a book after sub-books is top-level again
    EXPECT_EQ(d->books[2].rolls.size(), 1u);

    ASSERT_EQ(d->dictionary.size(), 1u);
    EXPECT_EQ(d->dictionary[0].character, u'樂');
    // One field holds several readings split at spaces, and their order is kept: yue4 stays paired
    // by position with ㄩㄝˋ, le4 with ㄌㄜˋ.
    EXPECT_EQ(d->dictionary[0].pinyin, (std::vector<std::u16string> { u"yue4", u"le4" }));
    EXPECT_EQ(d->dictionary[0].zhuyin, (std::vector<std::u16string> { u"ㄩㄝˋ", u"ㄌㄜˋ" }));
    EXPECT_EQ(d->dictionary[0].definition, u"五聲八音總名。");

    ASSERT_EQ(d->variants.size(), 1u);
    EXPECT_EQ(d->variants[0].character, u'為');
    EXPECT_EQ(d->variants[0].variant, u'爲');
    EXPECT_EQ(d->variants[0].mask, 3u);

    ASSERT_EQ(d->accounts.size(), 1u);
    EXPECT_EQ(d->accounts[0].user, "reader");
    EXPECT_EQ(d->accounts[0].addresses, (std::vector<std::string> { "127.0.0.1", "10.0.0.2" }));
}

// One faulty text and the part of the error message that identifies its fault.
struct StatementError {
    const char* name;
    const char* text; // follows "freq-version 2" unless it starts with "freq-version"
    const char* message;
};

class CollectionStatementError : public ::testing::TestWithParam<StatementError> {};

// Passes when parsing fails and the message contains the expected part. A text that fails for a
// different reason than its case intends is therefore caught too.
TEST_P(CollectionStatementError, IsRefusedWithItsLine)
{
    std::string text = GetParam().text;
    if (text.rfind("freq-version", 0) != 0)
        text = "freq-version 2\n" + text;
    std::string error;
    EXPECT_FALSE(ParseCollectionStatements(text, error));
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Many of these texts hold no book at all, yet must report their own statement's fault and not the
// missing books; NoBooks covers that final check. Limits are probed one step outside, such as 51
// columns, 101 rows and section 13. The first field becomes part of the test's name, so it must be
// unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionStatementError,
    ::testing::Values(
        StatementError { "UnknownStatement", "chapter 1", "line 2: unknown statement 'chapter'" },
        StatementError { "VersionOne", "freq-version 1\n", "line 1: freq-version needs a number from 2 up" },
        StatementError { "VersionTwice", "freq-version 2\nfreq-version 3\n", "line 2: freq-version is given twice" },
        StatementError { "NoVersion", "freq-version x", "freq-version needs a number" },
        StatementError { "BookBeforeSection", "book 甲|乙|丙|9x18", "line 2: a book needs a section before it" },
        StatementError { "SectionThirteen", "section 13", "section needs a number from 1 to 12" },
        StatementError { "SectionsDescending", "section 5\nsection 4", "line 3: sections must come in ascending order" },
        StatementError { "SubWithoutParent", "section 1\nbook 甲|乙|丙|9x18\nsub 丁|乙|丙|9x18", "line 4: a sub-book needs a book without a grid" },
        StatementError { "RollOnParent", "section 1\nbook 甲|乙|丙\nroll 丁|a.txt", "line 4: a book made of sub-books has no rolls" },
        StatementError { "RollBeforeBook", "roll 丁|a.txt", "a roll needs a book before it" },
        StatementError { "TooManyColumns", "section 1\nbook 甲|乙|丙|51x18", "1 to 50 columns and 1 to 100 rows" },
        StatementError { "TooManyRows", "section 1\nbook 甲|乙|丙|9x101", "1 to 50 columns and 1 to 100 rows" },
        StatementError { "NoGrid", "section 1\nbook 甲|乙|丙|nine", "the grid must be CxR" },
        StatementError { "EmptyName", "section 1\nbook |乙|丙|9x18", "must be 1 to 127 characters" },
        StatementError { "NameOutsideTheBmp", "section 1\nbook 𠮷|乙|丙|9x18", "must be 1 to 127 characters of the BMP" },
        StatementError { "BookWithoutRolls", "section 1\nbook 甲|乙|丙|9x18", "book 甲 has no rolls" },
        StatementError { "ParentWithoutSubs", "section 1\nbook 甲|乙|丙", "book 甲 has neither a grid nor sub-books" },
        StatementError { "SubWithoutRolls", "section 1\nbook 甲|乙|丙\nsub 丁|乙|丙|9x18", "sub-book 丁 has no rolls" },
        StatementError { "NoBooks", "section 1", "the collection has no books" },
        StatementError { "RollFileClimbsOut", "section 1\nbook 甲|乙|丙|9x18\nroll 丁|../a.txt", "the roll's file must be a relative path" },
        StatementError { "RollFileAbsolute", "section 1\nbook 甲|乙|丙|9x18\nroll 丁|/etc/a.txt", "the roll's file must be a relative path" },
        StatementError { "RollFileNotText", "section 1\nbook 甲|乙|丙|9x18\nroll 丁|a.dat", "the roll's file must be a relative path" },
        StatementError { "GlyphBadOperator", "glyph 𠮷|吉|⿲土口", "⿰ or ⿱ and two BMP components" },
        StatementError { "GlyphTwice", "glyph 𠮷|吉|⿱土口\nglyph 𠮷|吉|⿱士口", "line 3: glyph U+20BB7 is defined twice" },
        StatementError { "GlyphShare", "glyph 𠮷|吉|⿱土口|95", "10 to 90 percent" },
        StatementError { "DictPinyinWithoutTone", "dict 樂|yue|ㄩㄝˋ|樂也", "'yue' is not a pinyin reading" },
        StatementError { "DictZhuyinLatin", "dict 樂|yue4|yue|樂也", "'yue' is not a zhuyin reading" },
        StatementError { "DictFiveReadings", "dict 樂|a1 b2 c3 d4 e5|ㄩ|樂也", "one to four readings" },
        StatementError { "DictTwice", "dict 樂|yue4|ㄩㄝˋ|樂也\ndict 樂|le4|ㄌㄜˋ|樂也", "dict U+6A02 is given twice" },
        StatementError { "VariantOfItself", "variant 為|為|1", "no variant of itself" },
        StatementError { "VariantMaskZero", "variant 為|爲|0", "mask must be a number above 0" },
        StatementError { "VariantOutsideTheBmp", "variant 吉|𠮷|1", "must be one character of the BMP" },
        StatementError { "AccountUserPunctuation", "account re-ader|127.0.0.1", "1 to 31 ASCII letters and digits" },
        StatementError { "AccountBadAddress", "account reader|127.0.0.256", "'127.0.0.256' is not a dotted IPv4 address" },
        StatementError { "AccountNoAddress", "account reader| ", "at least one address" }),
    [](const auto& info) { return std::string(info.param.name); });

// GoogleTest builds a new fixture for each test, so files written by one test are not seen by
// another.
class CollectionDescriptionFolder : public ::testing::Test {
protected:
    // Creates or replaces a file; name is relative to the temporary folder and may contain
    // subfolders. Replacing lets a test repair one fault and go on to the next.
    void Write(const std::string& name, const std::string& text)
    {
        std::filesystem::path file = m_dir.Path() / name;
        // The stream doesn't create folders, and a failed open would go unnoticed here.
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps "\n" as a single byte on every platform. The temporary stream is
        // closed at the end of the statement, so the text is on file before the loader opens it.
        std::ofstream(file, std::ios::binary) << text;
    }

    TempDir m_dir;
};

// The look-up keys of the book 甲 by the author 乙 of the dynasty 丙.
constexpr const char* kKeysOfBookJia = "strokes 甲|5 田 0|甲 5 田 0\nstrokes 乙|1 乙 0|乙 1 乙 0\n"
                                       "reading 甲|jiǎ|ㄐㄧㄚˇ\nreading 乙|yǐ|ㄧˇ\ndynasty 1|丙\n";

TEST_F(CollectionDescriptionFolder, ReadsTheRollTexts)
{
    // The roll's FILE is given relative to the texts folder, so a/b.txt is the file written below
    // as texts/a/b.txt.
    Write("collection.txt", std::string("freq-version 2\nglyph 𠮷|吉|⿱土口\nsection 1\nbook 甲|乙|丙|9x18\nroll 丁|a/b.txt\n")
                                + kKeysOfBookJia);
    Write("texts/a/b.txt", "永綏{𠮷}劭\n(注)\n");
    std::string error;
    std::optional<CollectionDescription> d = LoadCollectionDescription(m_dir.Path(), error);
    ASSERT_TRUE(d) << error;
    const std::vector<Paragraph>& paragraphs = d->books[0].rolls[0].paragraphs;
    // One paragraph per line; the final line break doesn't start a third.
    ASSERT_EQ(paragraphs.size(), 2u);
    // The braces take no items of their own: 永 is item 0, 綏 is item 1 and {𠮷} is item 2.
    EXPECT_TRUE(paragraphs[0].items[2].picture);
    EXPECT_EQ(paragraphs[1].items[0].textClass, TextClass::Small);
}

// Walks through the loader's failures in turn, each Write removing the fault just reported. The
// expected messages differ, so one left in error from an earlier call can't satisfy a later check.
TEST_F(CollectionDescriptionFolder, NamesTheFileAtFault)
{
    // Look-up keys are missing here as well, so the messages below also require that faults in
    // roll files are reported ahead of missing keys.
    const char* statements = "freq-version 2\nsection 1\nbook 甲|乙|丙|9x18\nroll 丁|a.txt\n";
    std::string error;
    EXPECT_FALSE(LoadCollectionDescription(m_dir.Path(), error));
    EXPECT_NE(error.find("collection.txt: cannot be read"), std::string::npos) << error;

    Write("collection.txt", statements);
    EXPECT_FALSE(LoadCollectionDescription(m_dir.Path(), error));
    EXPECT_NE(error.find("a.txt: cannot be read"), std::string::npos) << error;

    // The note opens on the second line, and that line of the roll file is the one to be named.
    Write("texts/a.txt", "甲\n乙(丙\n");
    EXPECT_FALSE(LoadCollectionDescription(m_dir.Path(), error));
    EXPECT_NE(error.find("a.txt line 2: a note is not closed"), std::string::npos) << error;

    // Lines starting with # don't count as text in a roll file either, so this roll is empty.
    Write("texts/a.txt", "# nothing but a comment\n");
    EXPECT_FALSE(LoadCollectionDescription(m_dir.Path(), error));
    EXPECT_NE(error.find("a.txt: the roll has no text"), std::string::npos) << error;
}

// Starts from a complete set of keys and takes away one statement per case, so the message can
// only be about that statement.
TEST_F(CollectionDescriptionFolder, NeedsTheLookUpKeysOfEveryBookAndAuthor)
{
    // A valid roll text, written once for all cases, keeps the loader from stopping before it
    // checks the keys.
    Write("texts/a.txt", "永\n");
    std::string keys = kKeysOfBookJia;
    struct Case {
        const char* removed;
        const char* message;
    } cases[] = {
        { "reading 甲|jiǎ|ㄐㄧㄚˇ\n", "collection.txt: book 甲 has no reading" },
        { "reading 乙|yǐ|ㄧˇ\n", "collection.txt: author 乙 has no reading" },
        { "strokes 乙|1 乙 0|乙 1 乙 0\n", "the first character of author 乙 has no stroke keys" },
        { "dynasty 1|丙\n", "the dynasty 丙 of 乙 has no number" },
    };
    for (const Case& c : cases) {
        // A fresh copy each time, so removals don't add up. The removed string must match
        // kKeysOfBookJia exactly, line break included; otherwise find returns npos and erase
        // throws.
        std::string statements = keys;
        statements.erase(statements.find(c.removed), std::string(c.removed).size());
        Write("collection.txt", "freq-version 2\nsection 1\nbook 甲|乙|丙|9x18\nroll 丁|a.txt\n" + statements);
        std::string error;
        EXPECT_FALSE(LoadCollectionDescription(m_dir.Path(), error)) << c.removed;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// The shipped description: every section has books, every book its rolls
// with text, and each character form drawn as a picture is used.
TEST(ShippedCollectionDescription, FillsEverySectionAndUsesItsPictures)
{
    std::string error;
    std::optional<CollectionDescription> d = LoadCollectionDescription(QVRO_COLLECTION_DESCRIPTION, error);
    ASSERT_TRUE(d) << error;
    std::set<int> sections;
    std::set<char32_t> pictures;
    bool subBooks = false, notes = false;
    // Collects from one book's own rolls only. It doesn't descend into sub-books, so the loop
    // below has to call it for each of them.
    auto visit = [&](const BookDescription& book) {
        for (const RollDescription& roll : book.rolls)
            for (const Paragraph& paragraph : roll.paragraphs)
                for (const TextItem& item : paragraph.items) {
                    if (item.picture)
                        pictures.insert(item.character);
                    // Once a small item has been seen, notes stays true for the rest of the walk.
                    notes = notes || item.textClass == TextClass::Small;
                }
    };
    for (const BookDescription& book : d->books) {
        sections.insert(book.section);
        visit(book);
        for (const BookDescription& sub : book.subBooks) {
            subBooks = true;
            visit(sub);
        }
    }
    // The set drops repeats, so several books in one section count once and a section without
    // books leaves the size short.
    EXPECT_EQ(sections.size(), static_cast<size_t>(kSectionCount));
    EXPECT_GE(d->books.size(), 12u);
    EXPECT_TRUE(subBooks);
    EXPECT_TRUE(notes);
    // Counts distinct forms, however often each is used. A glyph that no roll text uses leaves the
    // set smaller than the list.
    EXPECT_EQ(pictures.size(), d->glyphs.size());
    EXPECT_FALSE(d->dictionary.empty());
    EXPECT_FALSE(d->variants.empty());
    EXPECT_FALSE(d->accounts.empty());
}

} // namespace

namespace {

// Stands apart from the table of faulty texts because that test would put the missing freq-version
// line in front. The rest of the text is a complete book with a roll.
TEST(CollectionStatements, NeedTheTableVersion)
{
    std::string error;
    EXPECT_FALSE(ParseCollectionStatements("section 1\nbook 甲|乙|丙|9x18\nroll 丁|a.txt\n", error));
    EXPECT_NE(error.find("freq-version is missing"), std::string::npos) << error;
}

} // namespace
