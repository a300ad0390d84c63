/*
 * Reads and writes the catalogue of books and rolls as tab-separated text and answers lookups by
 * number or page. Parse feeds each content line to CatalogueParser, which checks a record against
 * those before it, and then calls Finish for the rules that need the complete lists. Only then do
 * the lists move into the ServerCatalogue. The lookups need what the parser enforces: numbers run
 * from 1 without gaps, so number n sits at index n - 1, and the page ranges of the rolls ascend
 * without overlap.
 */
#include "tools/collection/server_catalogue.h"

#include "platform/text/decimal.h"
#include "platform/text/utf_conversion.h"
#include "tools/collection/collection_description.h"
#include "tools/collection/input_files.h"

#include <algorithm>

namespace {

constexpr std::uintmax_t kMaxCatalogueBytes = 16u << 20;
// Counted in UTF-16 units, so a character outside the BMP takes two of the 127.
constexpr size_t kMaxNameUnits = 127;
// The catalogue files keep a parent in 15 bits and a roll number in 16.
constexpr uint32_t kMaxBooks = 0x7FFF;
constexpr uint32_t kMaxRolls = 0xFFFF;
constexpr uint32_t kMaxPageNumber = 39999999;

// Builds both lists line by line and keeps the message of the fault that stopped it. A record
// joins its list only after all its own checks pass, so later records can use the lists as
// indexes.
class CatalogueParser {
public:
    bool Line(std::string_view line)
    {
        std::vector<std::string_view> fields = SplitFields(line, '\t');
        if (fields[0] == "book")
            return BookLine(fields);
        if (fields[0] == "roll")
            return RollLine(fields);
        return Fail("unknown record '" + std::string(fields[0]) + "'");
    }

    // Must run after the last line, because books name rolls that may be listed after them. It
    // first goes from each book to its rolls, then from each roll back to its book.
    bool Finish()
    {
        for (const ServerCatalogueBook& book : m_books) {
            std::string which = "book " + std::to_string(book.number);
            // BookLine has made sure that 1 <= firstRoll <= lastRoll, so this one test makes both
            // indexes below valid.
            if (book.lastRoll > static_cast<int>(m_rolls.size()))
                return Fail(which + " names roll " + std::to_string(book.lastRoll) + ", which does not exist");
            const ServerCatalogueRoll& first = m_rolls[static_cast<size_t>(book.firstRoll - 1)];
            const ServerCatalogueRoll& last = m_rolls[static_cast<size_t>(book.lastRoll - 1)];
            if (first.firstPage != book.firstPage || last.lastPage != book.lastPage)
                return Fail(which + ": its page range is not that of its rolls");
            for (int r = book.firstRoll; r <= book.lastRoll; ++r) {
                int owner = m_rolls[static_cast<size_t>(r - 1)].book;
                // A book's range may cover rolls of its direct children: if book 1 has rolls 1 to
                // 5 and book 2, with parent 1, has rolls 3 to 5, then roll 3 names book 2 and
                // still counts as book 1's. One look at the parent is enough, since books nest
                // only one level deep.
                bool own = owner == book.number || m_books[static_cast<size_t>(owner - 1)].parent == book.number;
                if (!own)
                    return Fail(which + ": roll " + std::to_string(r) + " belongs to another book");
            }
        }
        // The loop above cannot see a roll that names a book whose range leaves it out. If book 2
        // has rolls 3 to 5 and roll 6 names book 2, the fault shows only from the roll's side.
        for (const ServerCatalogueRoll& roll : m_rolls) {
            const ServerCatalogueBook& book = m_books[static_cast<size_t>(roll.book - 1)];
            if (roll.number < book.firstRoll || roll.number > book.lastRoll)
                return Fail("roll " + std::to_string(roll.number) + " lies outside the rolls of its book");
        }
        return true;
    }

    // Both lists are moved out, so take them only after Finish, which still reads them.
    std::vector<ServerCatalogueBook> TakeBooks() { return std::move(m_books); }
    std::vector<ServerCatalogueRoll> TakeRolls() { return std::move(m_rolls); }
    const std::string& Error() const { return m_error; }

private:
    using Fields = std::vector<std::string_view>;

    bool BookLine(const Fields& fields)
    {
        if (fields.size() != 12)
            return Fail("a book record has 12 fields");
        ServerCatalogueBook book;
        uint32_t firstPage = 0, lastPage = 0;
        // The chain stops at the first bad field, so the message names that one.
        bool numbers = Number(fields[1], kMaxBooks, book.number) && Number(fields[2], kMaxBooks, book.parent)
            && Number(fields[3], kSeriesCount, book.series) && Number(fields[4], kSectionCount, book.section)
            && Number(fields[5], kMaxRolls, book.firstRoll) && Number(fields[6], kMaxRolls, book.lastRoll)
            && Page(fields[7], firstPage) && Page(fields[8], lastPage);
        if (!numbers)
            return false;
        book.firstPage = firstPage;
        book.lastPage = lastPage;
        // Keeps the number equal to the place in the list plus one, on which each lookup by number
        // - 1 depends.
        if (book.number != static_cast<int>(m_books.size()) + 1)
            return Fail("book " + std::to_string(book.number) + " is out of order");
        // A parent must come earlier and have no parent itself. With book 2 under book 1, a book 3
        // under book 2 is refused. The comparison comes first because it keeps the index within
        // the list.
        if (book.parent != 0
            && (book.parent >= book.number || m_books[static_cast<size_t>(book.parent - 1)].parent != 0))
            return Fail("the parent of book " + std::to_string(book.number) + " is not a top-level book before it");
        // Number sets only the upper limit, so section 0 is turned away here before
        // SeriesOfSection is asked.
        if (book.section < 1 || book.series != SeriesOfSection(book.section))
            return Fail("section " + std::to_string(book.section) + " is not one of series " + std::to_string(book.series));
        if (book.firstRoll < 1 || book.lastRoll < book.firstRoll || book.lastPage < book.firstPage)
            return Fail("the rolls or pages of book " + std::to_string(book.number) + " are not a range");
        if (!Name(fields[9], book.name) || !Name(fields[10], book.author) || !Name(fields[11], book.dynasty))
            return false;
        m_books.push_back(std::move(book));
        return true;
    }

    bool RollLine(const Fields& fields)
    {
        if (fields.size() != 6)
            return Fail("a roll record has 6 fields");
        ServerCatalogueRoll roll;
        if (!Number(fields[1], kMaxRolls, roll.number) || !Number(fields[2], kMaxBooks, roll.book)
            || !Page(fields[3], roll.firstPage) || !Page(fields[4], roll.lastPage) || !Name(fields[5], roll.name))
            return false;
        if (roll.number != static_cast<int>(m_rolls.size()) + 1)
            return Fail("roll " + std::to_string(roll.number) + " is out of order");
        // Each roll's book must already be listed, which lets Finish index m_books by it without a
        // further check.
        if (roll.book < 1 || roll.book > static_cast<int>(m_books.size()))
            return Fail("roll " + std::to_string(roll.number) + " names a book not listed before it");
        // Gaps between rolls are allowed, shared pages are not: after a roll that ends at page 120
        // the next may start at 121 or 130, but not at 120. RollOfPage needs this order for its
        // search.
        if (roll.lastPage < roll.firstPage || (!m_rolls.empty() && roll.firstPage <= m_rolls.back().lastPage))
            return Fail("the pages of roll " + std::to_string(roll.number) + " are not a range after the roll before");
        m_rolls.push_back(std::move(roll));
        return true;
    }

    bool Number(std::string_view field, uint32_t max, int& out)
    {
        std::optional<uint32_t> value = plat::ParsePlainDecimal(field, max);
        if (!value)
            return Fail("'" + std::string(field) + "' is not a number up to " + std::to_string(max));
        // The cast keeps the value, as the largest limit passed in is 0xFFFF.
        out = static_cast<int>(*value);
        return true;
    }

    bool Page(std::string_view field, uint32_t& out)
    {
        std::optional<uint32_t> value = plat::ParsePlainDecimal(field, kMaxPageNumber);
        if (!value)
            return Fail("'" + std::string(field) + "' is not a page number");
        out = *value;
        return true;
    }

    bool Name(std::string_view field, std::u16string& out)
    {
        // Checked before the conversion, so that a bad name is reported and not converted.
        if (!plat::IsWellFormedUtf8(field))
            return Fail("a name is not well-formed UTF-8");
        out = plat::Utf8ToUtf16(field);
        if (out.empty() || out.size() > kMaxNameUnits)
            return Fail("a name must be 1 to 127 units long");
        return true;
    }

    // Returns false so that a check can record its message and leave in one statement.
    bool Fail(const std::string& message)
    {
        m_error = message;
        return false;
    }

    std::vector<ServerCatalogueBook> m_books;
    std::vector<ServerCatalogueRoll> m_rolls;
    std::string m_error;
};

} // namespace

// Writes the fields in the order BookLine and RollLine read them, so a change to one side must be
// made on the other too. It checks nothing itself; the rules are applied when the text is parsed.
std::string ServerCatalogueText(const std::vector<ServerCatalogueBook>& books, const std::vector<ServerCatalogueRoll>& rolls)
{
    std::string text = "# The books and rolls of the collection with their page ranges.\n";
    auto field = [&text](const auto& value) {
        text += '\t';
        // decltype(value) is a const reference here; without decay_t the comparison would never
        // match and names would go to std::to_string.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::u16string>)
            text += plat::Utf16ToUtf8(value);
        else
            text += std::to_string(value);
    };
    for (const ServerCatalogueBook& b : books) {
        text += "book";
        for (int value : { b.number, b.parent, b.series, b.section, b.firstRoll, b.lastRoll })
            field(value);
        field(b.firstPage);
        field(b.lastPage);
        field(b.name);
        field(b.author);
        field(b.dynasty);
        text += '\n';
    }
    for (const ServerCatalogueRoll& r : rolls) {
        text += "roll";
        field(r.number);
        field(r.book);
        field(r.firstPage);
        field(r.lastPage);
        field(r.name);
        text += '\n';
    }
    return text;
}

std::optional<ServerCatalogue> ServerCatalogue::Parse(std::string_view text, std::string& error)
{
    CatalogueParser parser;
    int failed = ForEachContentLine(text, [&parser](std::string_view line) { return parser.Line(line); });
    // Zero means that all lines were accepted; any other value is used as the number of the line
    // that failed.
    if (failed != 0) {
        error = "line " + std::to_string(failed) + ": " + parser.Error();
        return std::nullopt;
    }
    // These faults lie between records, so the message names a book or roll and no line.
    if (!parser.Finish()) {
        error = parser.Error();
        return std::nullopt;
    }
    ServerCatalogue catalogue;
    catalogue.m_books = parser.TakeBooks();
    catalogue.m_rolls = parser.TakeRolls();
    // A text without a single record gets this far, since the checks above find nothing to object
    // to.
    if (catalogue.m_books.empty() || catalogue.m_rolls.empty()) {
        error = "the catalogue lists no books or no rolls";
        return std::nullopt;
    }
    return catalogue;
}

std::optional<ServerCatalogue> ServerCatalogue::Load(const std::filesystem::path& file, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadInputFile(file, kMaxCatalogueBytes, bytes, error))
        return std::nullopt;
    std::optional<ServerCatalogue> catalogue = Parse(AsText(bytes), error);
    // Only parse errors get the file name put in front here; a read error is passed on as
    // ReadInputFile left it.
    if (!catalogue)
        error = file.string() + ": " + error;
    return catalogue;
}

// Gives nullptr for a number outside the list, 0 included, so the parent of a top-level book can
// be looked up directly. The pointer leads into the catalogue's own list and is good only as long
// as that list.
const ServerCatalogueBook* ServerCatalogue::Book(int number) const
{
    return number >= 1 && number <= static_cast<int>(m_books.size()) ? &m_books[static_cast<size_t>(number - 1)] : nullptr;
}

const ServerCatalogueRoll* ServerCatalogue::Roll(int number) const
{
    return number >= 1 && number <= static_cast<int>(m_rolls.size()) ? &m_rolls[static_cast<size_t>(number - 1)] : nullptr;
}

const ServerCatalogueRoll* ServerCatalogue::RollOfPage(uint32_t pageNumber) const
{
    // The first roll that ends at or after the page holds it when it also
    // starts at or before it.
    auto it = std::lower_bound(m_rolls.begin(), m_rolls.end(), pageNumber,
                               [](const ServerCatalogueRoll& roll, uint32_t page) { return roll.lastPage < page; });
    // A page in a gap has no roll: with rolls of pages 1 to 120 and 130 to 200, page 125 finds the
    // second, which starts too late, and gives nullptr. A page past the last roll reaches end().
    return it != m_rolls.end() && it->firstPage <= pageNumber ? &*it : nullptr;
}
