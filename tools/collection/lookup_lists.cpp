/*
 * Files characters, books and authors into 21 lists, each under the keys a reader can search by.
 * The builder walks the catalogue once, looks up the reading and stroke keys of each name, appends
 * records to the lists and finally sorts every list. The first missing key or conflicting dynasty
 * stops the build with a message, and the partly filled lists are then dropped. The description
 * and the error string are held by reference and must outlive the builder.
 */
#include "tools/collection/lookup_lists.h"

#include "platform/text/utf_conversion.h"
#include "tools/collection/syllable.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// The first type of each group of lists; a group has the same eight lists
// in the same order (the characters only the first four).
constexpr int kCharacterTypes = 1;
constexpr int kBookTypes = 5;
constexpr int kAuthorTypes = 13;
// A single list without a group, so none of the offsets below apply to it.
constexpr int kDynastyType = 21;

// Offsets within a group.
constexpr int kNewStrokes = 0;
constexpr int kNewRadical = 1;
constexpr int kOldStrokes = 2;
constexpr int kOldRadical = 3;
constexpr int kPinyinInitial = 4;
constexpr int kPinyinFinal = 5;
constexpr int kZhuyinInitial = 6;
constexpr int kZhuyinFinal = 7;

std::string Narrow(const std::u16string& text)
{
    return plat::Utf16ToUtf8(text);
}

class ListBuilder {
public:
    ListBuilder(const CollectionDescription& description, std::string& error)
        : m_description(description)
        , m_error(error)
    {
    }

    // Call it once, and call Take only after it returns true: the lists are appended to and not
    // cleared, and Take moves them out.
    bool Build()
    {
        for (const CharacterStrokes& strokes : m_description.strokes)
            AddStrokes(kCharacterTypes, strokes, std::u16string(1, strokes.oldForm.form));
        for (const BookDescription& book : m_description.books) {
            if (!AddBook(book))
                return false;
            for (const BookDescription& sub : book.subBooks)
                if (!AddBook(sub))
                    return false;
        }
        // By key (the value and the texts before the offered one); records
        // of one key keep the catalogue order.
        auto key = [](const LookupEntry& entry) {
            // Leaves out the last text, which is the one offered. Each record is added with at
            // least one text, so end() - 1 is valid. In type 10 the key of 論語 is 0 with "l" and
            // "un".
            return std::make_pair(entry.value, std::vector<std::u16string>(entry.texts.begin(), entry.texts.end() - 1));
        };
        // The sort must be stable: 中 and 孔 both have the key 4 in type 1 and stay in the order
        // they were added.
        for (std::vector<LookupEntry>& list : m_set.types)
            std::stable_sort(list.begin(), list.end(),
                             [&](const LookupEntry& a, const LookupEntry& b) { return key(a) < key(b); });
        return true;
    }

    LookupSetDescription Take() { return std::move(m_set); }

private:
    // Files the book under its name each time, but its author only on first sight; later books
    // just confirm that the dynasty is the same.
    bool AddBook(const BookDescription& book)
    {
        if (!AddName(kBookTypes, "book", book.name))
            return false;
        auto known = m_authorDynasty.find(book.author);
        if (known != m_authorDynasty.end()) {
            if (known->second != book.dynasty)
                return Fail("author " + Narrow(book.author) + " is of the dynasties " + Narrow(known->second) + " and "
                            + Narrow(book.dynasty));
            return true;
        }
        auto dynasty = std::find_if(m_description.dynasties.begin(), m_description.dynasties.end(),
                                    [&](const DynastyDescription& d) { return d.name == book.dynasty; });
        if (dynasty == m_description.dynasties.end())
            return Fail("the dynasty " + Narrow(book.dynasty) + " of " + Narrow(book.author)
                        + " has no number: add 'dynasty NUMBER|" + Narrow(book.dynasty) + "'");
        // Remembered so that an author of several books gets one record in each author list.
        m_authorDynasty[book.author] = book.dynasty;
        Add(kDynastyType, dynasty->number, { book.author });
        return AddName(kAuthorTypes, "author", book.author);
    }

    bool AddName(int group, const char* what, const std::u16string& name)
    {
        // Must come before the stroke lookup, which reads the first character of the name.
        if (name.empty())
            return Fail(std::string("a ") + what + " has no name");
        auto reading = std::find_if(m_description.readings.begin(), m_description.readings.end(),
                                    [&](const NameReading& r) { return r.name == name; });
        if (reading == m_description.readings.end())
            return Fail(std::string(what) + " " + Narrow(name) + " has no reading: add 'reading " + Narrow(name)
                        + "|PINYIN|ZHUYIN'");
        // Matched on the traditional form, because names are written in it; the simplified form
        // only supplies its counts.
        auto strokes = std::find_if(m_description.strokes.begin(), m_description.strokes.end(),
                                    [&](const CharacterStrokes& s) { return s.oldForm.form == name.front(); });
        if (strokes == m_description.strokes.end())
            return Fail("the first character of " + std::string(what) + " " + Narrow(name)
                        + " has no stroke keys: add 'strokes " + Narrow(name.substr(0, 1)) + "|...'");
        // The name is filed under its first syllable.
        std::optional<Syllable> firstPinyin, firstZhuyin;
        // Both readings need at least one syllable before front() may be called; an empty one
        // leaves the optionals unset and fails below like a syllable that does not parse.
        if (!reading->pinyin.empty() && !reading->zhuyin.empty()) {
            firstPinyin = ParsePinyinSyllable(reading->pinyin.front());
            firstZhuyin = ParseZhuyinSyllable(reading->zhuyin.front());
        }
        if (!firstPinyin || !firstZhuyin)
            return Fail("the reading of " + std::string(what) + " " + Narrow(name) + " does not start with a syllable");
        AddStrokes(group, *strokes, name);
        SyllableKeys pinyin = LookupKeysOf(*firstPinyin);
        SyllableKeys zhuyin = LookupKeysOf(*firstZhuyin);
        // The value is 0 throughout these four lists, so they are ordered by the initial and final
        // alone, compared by UTF-16 code unit.
        Add(group + kPinyinInitial, 0, { pinyin.sheng, name });
        Add(group + kPinyinFinal, 0, { pinyin.sheng, pinyin.yun, name });
        Add(group + kZhuyinInitial, 0, { zhuyin.sheng, name });
        Add(group + kZhuyinFinal, 0, { zhuyin.sheng, zhuyin.yun, name });
        return true;
    }

    // For 論, with 6 strokes simplified (讠 and 4 more) and 15 traditional (言 and 8 more), the four
    // records carry the values 6, 4, 15 and 8, all offering 論.
    void AddStrokes(int group, const CharacterStrokes& strokes, const std::u16string& text)
    {
        Add(group + kNewStrokes, strokes.newForm.strokes, { text });
        Add(group + kNewRadical, strokes.newForm.rest, { std::u16string(1, strokes.newForm.radical), text });
        Add(group + kOldStrokes, strokes.oldForm.strokes, { text });
        Add(group + kOldRadical, strokes.oldForm.rest, { std::u16string(1, strokes.oldForm.radical), text });
    }

    void Add(int type, int32_t value, std::vector<std::u16string> texts)
    {
        // Types count from 1 and the lists from 0. Book type 5 plus offset 5 is type 10, stored at
        // index 9.
        m_set.types[static_cast<size_t>(type - 1)].push_back({ value, std::move(texts) });
    }

    bool Fail(const std::string& message)
    {
        // Returns false so that callers can report and leave in one statement.
        m_error = message;
        return false;
    }

    const CollectionDescription& m_description;
    std::string& m_error;
    LookupSetDescription m_set;
    std::map<std::u16string, std::u16string> m_authorDynasty;
};

} // namespace

std::optional<LookupSetDescription> BuildLookupLists(const CollectionDescription& description, std::string& error)
{
    ListBuilder builder(description, error);
    if (!builder.Build())
        return std::nullopt;
    return builder.Take();
}
