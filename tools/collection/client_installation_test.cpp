// The reader's installation as the collection builder writes it, read with
// the reader's own readers: the catalogue model places every page of the
// collection in its book and roll and lists the books, sub-books and rolls
// of the description, and the lookup lists find every character, book and
// author by each of its keys.
#include "tools/collection/collection_builder.h"
#include "tools/collection/collection_outputs.h"
#include "tools/collection/description_loader.h"
#include "tools/collection/syllable.h"

#include "controls/catalog/model/catalog_model.h"
#include "platform/text/utf_conversion.h"
#include "search/index_file_set.h"
#include "search/lookup_query.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using Texts = std::vector<std::u16string>;

class ClientInstallation : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        std::optional<CollectionDescription> description = LoadCollectionDescription(QVRO_COLLECTION_DESCRIPTION, error);
        ASSERT_TRUE(description) << error;
        s_description = new CollectionDescription(std::move(*description));
        // The catalogue and the lookup lists are written from the plan; the
        // pages are not needed.
        std::optional<CollectionPlan> plan = PlanCollection(*s_description, error);
        ASSERT_TRUE(plan) << error;
        s_built = new BuiltCollection;
        s_built->plan = std::move(*plan);
        s_out = new TempDir;
        ASSERT_TRUE(WriteInstallCatalogue(*s_description, *s_built, s_out->Path(), error)) << error;
        ASSERT_TRUE(WriteInstallLookupFiles(*s_description, *s_built, s_out->Path(), error)) << error;
    }

    static void TearDownTestSuite()
    {
        delete s_out;
        delete s_built;
        delete s_description;
        s_out = nullptr;
        s_built = nullptr;
        s_description = nullptr;
    }

    void SetUp() override { ASSERT_TRUE(s_out) << "the installation was not written"; }

    static const CollectionDescription& Description() { return *s_description; }
    static const CollectionPlan& Plan() { return s_built->plan; }
    static std::filesystem::path Installation() { return s_out->Path() / kInstallFolder; }

    static CollectionDescription* s_description;
    static BuiltCollection* s_built;
    static TempDir* s_out;
};

CollectionDescription* ClientInstallation::s_description = nullptr;
BuiltCollection* ClientInstallation::s_built = nullptr;
TempDir* ClientInstallation::s_out = nullptr;

TEST_F(ClientInstallation, IsWrittenByTheBuilder)
{
    auto listed = [](auto write) {
        const std::vector<CollectionOutput>& outputs = CollectionOutputs();
        return std::any_of(outputs.begin(), outputs.end(), [&](const CollectionOutput& o) { return o.write == write; });
    };
    EXPECT_TRUE(listed(WriteInstallCatalogue));
    EXPECT_TRUE(listed(WriteInstallLookupFiles));
}

TEST_F(ClientInstallation, EveryPageLocatesToItsBookAndRoll)
{
    const CollectionPlan& plan = Plan();
    CCatalogModel model;
    model.SetRoot(Installation());
    for (const PlannedPage& page : plan.pages) {
        SCOPED_TRACE("page " + std::to_string(page.pageNumber));
        const PlannedBook& book = plan.Book(page.book);
        const PlannedRoll& roll = plan.Roll(page.roll);
        int32_t flags = (page.roll < book.lastRoll ? CCatalogModel::kNextRoll : 0)
            | (page.roll > book.firstRoll ? CCatalogModel::kPrevRoll : 0)
            | (page.book < static_cast<int>(plan.books.size()) ? CCatalogModel::kNextBook : 0)
            | (page.book > 1 ? CCatalogModel::kPrevBook : 0);
        EXPECT_EQ(model.Locate(static_cast<int32_t>(page.pageNumber)), flags);
        EXPECT_EQ(model.Book(), page.book);
        EXPECT_EQ(model.Roll(), page.roll);
        EXPECT_EQ(model.Series(), book.series);
        EXPECT_EQ(model.Section(), book.section);
        EXPECT_EQ(model.BookPages().first, static_cast<int32_t>(book.firstPage));
        EXPECT_EQ(model.BookPages().last, static_cast<int32_t>(book.lastPage));
        EXPECT_EQ(model.RollPages().first, static_cast<int32_t>(roll.firstPage));
        EXPECT_EQ(model.RollPages().last, static_cast<int32_t>(roll.lastPage));
        std::u16string name = book.description->name;
        if (book.parent != 0)
            name = plan.Book(book.parent).description->name + name;
        EXPECT_EQ(model.BookName(), name);
        EXPECT_EQ(model.RollName(), roll.description->name);
    }
}

// Number, first page and name of each entry.
using Entries = std::vector<std::tuple<int32_t, int32_t, std::u16string>>;

Entries EntriesOf(const std::unique_ptr<CCatalogList>& list)
{
    Entries entries;
    if (list)
        for (const CCatalogEntry& entry : list->entries)
            entries.emplace_back(entry.number, entry.firstPage, entry.name);
    return entries;
}

TEST_F(ClientInstallation, ListsAreTheBooksSubBooksAndRollsOfTheDescription)
{
    const CollectionPlan& plan = Plan();
    CCatalogModel model;
    model.SetRoot(Installation());
    for (int section = 1; section <= kSectionCount; ++section) {
        Entries books;
        for (const PlannedBook& book : plan.books)
            if (book.parent == 0 && book.section == section)
                books.emplace_back(book.number, static_cast<int32_t>(book.firstPage), book.description->name);
        EXPECT_FALSE(books.empty()) << "section " << section;
        EXPECT_EQ(EntriesOf(model.ListBooks(section)), books) << "section " << section;
    }
    for (const PlannedBook& book : plan.books) {
        SCOPED_TRACE("book " + std::to_string(book.number));
        Entries subBooks, rolls;
        for (const PlannedBook& sub : plan.books)
            if (sub.parent == book.number)
                subBooks.emplace_back(sub.number, static_cast<int32_t>(sub.firstPage), sub.description->name);
        // A book made of sub-books owns no rolls: its sub-books' rolls are
        // listed under the sub-books only.
        for (const PlannedRoll& roll : plan.rolls)
            if (roll.book == book.number)
                rolls.emplace_back(roll.number, static_cast<int32_t>(roll.firstPage), roll.description->name);
        EXPECT_EQ(EntriesOf(model.ListSubBooks(book.number)), subBooks);
        EXPECT_EQ(EntriesOf(model.ListRolls(book.number)), rolls);
        EXPECT_EQ(rolls.empty(), !book.description->subBooks.empty());
        EXPECT_EQ(model.BookFirstPage(book.number), static_cast<int32_t>(book.firstPage));
    }
}

// Latin letters in upper case, ü too, so that a look-up must ignore case.
std::u16string Upper(std::u16string text)
{
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        else if (c == u'ü')
            c = u'Ü';
    }
    return text;
}

bool operator==(const LookupKey& a, const LookupKey& b)
{
    return std::tie(a.value, a.text, a.final) == std::tie(b.value, b.text, b.final);
}

// The keys of a name in the eight lists of its group, in the order of the
// lists: strokes and radical of the first character in its simplified and
// in its traditional form, then the first syllable in pinyin and zhuyin.
std::vector<LookupKey> KeysOf(const CollectionDescription& d, const std::u16string& name)
{
    auto strokes = std::find_if(d.strokes.begin(), d.strokes.end(),
                                [&](const CharacterStrokes& s) { return s.oldForm.form == name.front(); });
    auto reading = std::find_if(d.readings.begin(), d.readings.end(), [&](const NameReading& r) { return r.name == name; });
    EXPECT_TRUE(strokes != d.strokes.end() && reading != d.readings.end()) << plat::Utf16ToUtf8(name);
    if (strokes == d.strokes.end() || reading == d.readings.end())
        return {};
    std::optional<Syllable> pinyin = ParsePinyinSyllable(reading->pinyin.front());
    std::optional<Syllable> zhuyin = ParseZhuyinSyllable(reading->zhuyin.front());
    SyllableKeys py = LookupKeysOf(pinyin.value()), zy = LookupKeysOf(zhuyin.value());
    const StrokeKeys& n = strokes->newForm;
    const StrokeKeys& o = strokes->oldForm;
    return { { n.strokes, {}, {} },          { n.rest, std::u16string(1, n.radical), {} },
             { o.strokes, {}, {} },          { o.rest, std::u16string(1, o.radical), {} },
             { 0, Upper(py.sheng), {} },     { 0, Upper(py.sheng), Upper(py.yun) },
             { 0, zy.sheng, {} },            { 0, zy.sheng, zy.yun } };
}

// Every name of a group is found by each of its keys, together with just
// the names that share that key, in catalogue order.
void ExpectFoundByEachKey(CIndexFileSet& set, const CollectionDescription& d, int firstType, const Texts& names)
{
    std::vector<std::vector<LookupKey>> keys;
    for (const std::u16string& name : names)
        keys.push_back(KeysOf(d, name));
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t list = 0; list < keys[i].size(); ++list) {
            Texts expected;
            for (size_t j = 0; j < names.size(); ++j)
                if (keys[j][list] == keys[i][list])
                    expected.push_back(names[j]);
            int type = firstType + static_cast<int>(list);
            EXPECT_EQ(RunLookup(set, type, keys[i][list]), expected) << plat::Utf16ToUtf8(names[i]) << ", type " << type;
        }
    }
}

TEST_F(ClientInstallation, LookupListsFindEveryCharacterBookAndAuthorByEachKey)
{
    CIndexFileSet set;
    ASSERT_EQ(set.Load(Installation(), "Database\\Input"), 1);
    for (int slot = 0; slot < kIndexFileCount; ++slot)
        EXPECT_EQ(set.File(slot)->Mode(), IndexFileMode::InMemory) << IndexFileName(slot);

    const CollectionDescription& d = Description();
    Texts characters, books, authors;
    for (const CharacterStrokes& strokes : d.strokes)
        characters.push_back(std::u16string(1, strokes.oldForm.form));
    for (const PlannedBook& book : Plan().books) {
        books.push_back(book.description->name);
        if (std::find(authors.begin(), authors.end(), book.description->author) == authors.end())
            authors.push_back(book.description->author);
    }
    ASSERT_FALSE(characters.empty());
    // Characters have stroke keys only: the first four lists.
    for (size_t i = 0; i < characters.size(); ++i) {
        const StrokeKeys& n = d.strokes[i].newForm;
        const StrokeKeys& o = d.strokes[i].oldForm;
        std::pair<int, LookupKey> cases[] = { { 1, { n.strokes, {}, {} } },
                                              { 2, { n.rest, std::u16string(1, n.radical), {} } },
                                              { 3, { o.strokes, {}, {} } },
                                              { 4, { o.rest, std::u16string(1, o.radical), {} } } };
        for (const auto& [type, key] : cases) {
            Texts found = RunLookup(set, type, key);
            EXPECT_NE(std::find(found.begin(), found.end(), characters[i]), found.end())
                << plat::Utf16ToUtf8(characters[i]) << ", type " << type;
        }
    }
    ExpectFoundByEachKey(set, d, 5, books);
    ExpectFoundByEachKey(set, d, 13, authors);

    // Authors by dynasty: the records are walked in the order of the
    // dynasties' numbers, so each dynasty finds all of its authors.
    for (const DynastyDescription& dynasty : d.dynasties) {
        Texts expected;
        for (const std::u16string& author : authors)
            for (const PlannedBook& book : Plan().books)
                if (book.description->author == author) {
                    if (book.description->dynasty == dynasty.name)
                        expected.push_back(author);
                    break;
                }
        EXPECT_FALSE(expected.empty()) << plat::Utf16ToUtf8(dynasty.name);
        EXPECT_EQ(RunLookup(set, 21, { dynasty.number, {}, {} }), expected) << plat::Utf16ToUtf8(dynasty.name);
    }
}

// A few keys written out, as a reader of the description would work them
// out: strokes and radicals in both forms, initials and finals of pinyin
// (in any case) and zhuyin, the syllables without an initial or final.
TEST_F(ClientInstallation, LookupListsAnswerKeysWorkedOutByHand)
{
    CIndexFileSet set;
    set.Load(Installation(), "Database\\Input");
    struct Case {
        int type;
        LookupKey key;
        Texts expected;
    } cases[] = {
        { 1, { 6, {}, {} }, { u"論", u"老", u"孫", u"莊", u"朱", u"劉" } },
        { 2, { 8, u"阝", {} }, { u"陶" } },
        { 4, { 8, u"阜", {} }, { u"陶", u"陳" } },
        { 5, { 6, {}, {} }, { u"論語", u"老子道德經", u"孫子", u"莊子" } },
        { 6, { 4, u"讠", {} }, { u"論語" } },
        { 7, { 16, {}, {} }, { u"戰國策" } },
        { 8, { 8, u"言", {} }, { u"論語" } },
        { 9, { 0, u"S", {} }, { u"四書章句集注", u"三國志", u"孫子" } },
        { 10, { 0, u"sh", u"I" }, { u"史記" } },
        { 10, { 0, u"L", u"un" }, { u"論語" } },
        { 11, { 0, u"ㄙ", {} }, { u"四書章句集注", u"三國志", u"孫子" } },
        { 12, { 0, u"ㄕ", u"ㄕ" }, { u"史記" } },
        { 13, { 6, {}, {} }, { u"老子", u"朱熹", u"孫武", u"劉向", u"莊周" } },
        { 14, { 3, u"广", {} }, { u"莊周" } },
        { 15, { 15, {}, {} }, { u"劉向" } },
        { 16, { 7, u"艸", {} }, { u"莊周" } },
        { 17, { 0, u"Zh", {} }, { u"朱熹", u"周興嗣", u"莊周" } },
        { 18, { 0, u"W", u"U" }, { u"吳楚材" } },
        { 19, { 0, u"ㄙ", {} }, { u"司馬遷", u"孫武" } },
        { 20, { 0, u"ㄨ", u"ㄨ" }, { u"吳楚材" } },
        { 21, { 3, {}, {} }, { u"毛亨", u"司馬遷", u"劉向" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunLookup(set, c.type, c.key), c.expected) << "type " << c.type;
}

} // namespace
