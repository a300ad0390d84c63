/*
 * Reads the collection's description file and the roll texts it names into one
 * CollectionDescription, stopping at the first mistake with a message. StatementParser takes the
 * file line by line; a book falls under the latest section, and a roll under the latest book or
 * sub-book, so the order of the lines carries meaning. Rules that span several lines are checked
 * after the last one. LoadCollectionDescription then fills in the paragraphs of each roll, which
 * needs the complete glyph list, and ends by trying out the lookup lists.
 */
#include "tools/collection/description_loader.h"

#include "platform/text/ascii_case.h"
#include "platform/text/decimal.h"
#include "platform/text/utf_conversion.h"
#include "tools/collection/account_list.h"
#include "tools/collection/code_points.h"
#include "tools/collection/input_files.h"
#include "tools/collection/lookup_lists.h"
#include "tools/collection/lookup_statements.h"
#include "tools/collection/roll_text.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Far above any roll of the sample; a larger file is a mistake.
constexpr std::uintmax_t kMaxTextFileBytes = 1u << 20;
// The catalogue's name fields hold up to 127 units.
constexpr size_t kMaxNameUnits = 127;
// Counted separately for pinyin and for zhuyin.
constexpr size_t kMaxReadings = 4;

// Builds the description one statement at a time. Each handler checks its fields into a local
// object and appends it only when all of them hold. One parser serves one text, since the section,
// the sub-book flag and the description carry over from line to line.
class StatementParser {
public:
    bool Parse(std::string_view text, std::string& error)
    {
        // The callback returns false to stop at a bad line, whose number comes back for the
        // message; 0 means that every line was accepted.
        int failed = ForEachContentLine(text, [this](std::string_view line) {
            size_t space = line.find(' ');
            // Only the first space separates, so later spaces stay in the fields: "roll A B|a.txt"
            // gives the keyword "roll" and the fields "A B" and "a.txt". A line without a space is
            // all keyword, as substr takes npos for the whole line.
            std::string_view keyword = line.substr(0, space);
            std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
            return Statement(keyword, SplitFields(rest, '|'));
        });
        if (failed != 0) {
            error = std::string(kDescriptionFile) + " line " + std::to_string(failed) + ": " + m_error;
            return false;
        }
        // These mistakes belong to the text as a whole, so the message has no line number.
        if (!Finish()) {
            error = std::string(kDescriptionFile) + ": " + m_error;
            return false;
        }
        return true;
    }

    // Moves the description out, so it is called once, after Parse has returned true.
    CollectionDescription Take() { return std::move(m_description); }

private:
    using Fields = std::vector<std::string_view>;

    bool Statement(std::string_view keyword, const Fields& fields)
    {
        if (keyword == "freq-version")
            return FreqVersion(fields);
        if (keyword == "glyph")
            return Glyph(fields);
        if (keyword == "section")
            return Section(fields);
        if (keyword == "book")
            return Book(fields);
        if (keyword == "sub")
            return SubBook(fields);
        if (keyword == "roll")
            return Roll(fields);
        if (keyword == "dict")
            return Dictionary(fields);
        if (keyword == "variant")
            return Variant(fields);
        if (keyword == "account")
            return Account(fields);
        // The three kinds of look-up keys are parsed elsewhere but add to the same description and
        // report through the same m_error.
        if (keyword == "strokes")
            return ParseStrokesStatement(fields, m_description, m_error);
        if (keyword == "reading")
            return ParseReadingStatement(fields, m_description, m_error);
        if (keyword == "dynasty")
            return ParseDynastyStatement(fields, m_description, m_error);
        return Fail("unknown statement '" + std::string(keyword) + "'");
    }

    bool FreqVersion(const Fields& fields)
    {
        // 0 can stand for "not given yet" because versions below 2 are refused further down.
        if (m_description.freqVersion != 0)
            return Fail("freq-version is given twice");
        std::optional<uint32_t> version;
        if (fields.size() == 1)
            version = plat::ParsePlainDecimal(fields[0], std::numeric_limits<int32_t>::max());
        // A data folder without a version file counts as version 1, so a
        // table of version 1 would never reach it.
        if (!version || *version < 2)
            return Fail("freq-version needs a number from 2 up");
        m_description.freqVersion = *version;
        return true;
    }

    // Takes FORM|STANDARD|IDS with an optional share. FORM may lie outside the BMP; STANDARD may
    // not. The IDS must be exactly three code points, an arrangement sign and two components: ⿰木木
    // sets two trees side by side, ⿱木木 one above the other. Without PERCENT the share stays at 50.
    bool Glyph(const Fields& fields)
    {
        if (fields.size() != 3 && fields.size() != 4)
            return Fail("glyph needs FORM|STANDARD|IDS[|PERCENT]");
        GlyphDefinition glyph;
        std::optional<std::u32string> ids = Utf8ToCodePoints(fields[2]);
        // OneCharacter has already set the message, so false is passed on as it is.
        if (!OneCharacter(fields[0], false, glyph.character) || !OneCharacter(fields[1], true, glyph.standard))
            return false;
        if (!ids || ids->size() != 3 || (*ids)[0] < U'\u2FF0' || (*ids)[0] > U'\u2FF1' || (*ids)[1] > 0xFFFF
            || (*ids)[2] > 0xFFFF)
            return Fail("the glyph's IDS must be ⿰ or ⿱ and two BMP components");
        glyph.arrangement = (*ids)[0] == U'\u2FF0' ? GlyphArrangement::Beside : GlyphArrangement::Above;
        glyph.first = (*ids)[1];
        glyph.second = (*ids)[2];
        if (fields.size() == 4) {
            std::optional<uint32_t> percent = plat::ParsePlainDecimal(fields[3], 90);
            if (!percent || *percent < 10)
                return Fail("the glyph's share must be 10 to 90 percent");
            glyph.firstPercent = static_cast<int>(*percent);
        }
        // FindGlyph returns the first match, so a second definition of the same form would never
        // be used.
        if (m_description.FindGlyph(glyph.character))
            return Fail("glyph " + CodePointName(glyph.character) + " is defined twice");
        m_description.glyphs.push_back(glyph);
        return true;
    }

    bool Section(const Fields& fields)
    {
        std::optional<uint32_t> section;
        if (fields.size() == 1)
            section = plat::ParsePlainDecimal(fields[0], kSectionCount);
        if (!section || *section < 1)
            return Fail("section needs a number from 1 to 12");
        // Pages are numbered in catalogue order and each series has its own
        // range, so the sections come in order.
        if (static_cast<int>(*section) < m_section)
            return Fail("sections must come in ascending order");
        // The same number may come again; only a step back is refused.
        m_section = static_cast<int>(*section);
        return true;
    }

    // Starts a top-level book in the current section. With a fourth field it has a grid and takes
    // rolls itself; without one its columns stay 0, which marks it as a book of sub-books for
    // SubBook, Roll and Finish.
    bool Book(const Fields& fields)
    {
        if (m_section == 0)
            return Fail("a book needs a section before it");
        BookDescription book;
        if (fields.size() != 3 && fields.size() != 4)
            return Fail("book needs NAME|AUTHOR|DYNASTY[|CxR]");
        if (!Names(fields, book) || (fields.size() == 4 && !Grid(fields[3], book)))
            return false;
        book.section = m_section;
        m_description.books.push_back(std::move(book));
        // Rolls that follow belong to this book until a sub-book is opened.
        m_hasSub = false;
        return true;
    }

    // Adds a sub-book to the last book, which must have been given without a grid. The sub-book's
    // own grid is required, because its rolls are laid out on it.
    bool SubBook(const Fields& fields)
    {
        if (m_description.books.empty() || m_description.books.back().columns != 0)
            return Fail("a sub-book needs a book without a grid before it");
        BookDescription book;
        if (fields.size() != 4)
            return Fail("sub needs NAME|AUTHOR|DYNASTY|CxR");
        if (!Names(fields, book) || !Grid(fields[3], book))
            return false;
        book.section = m_section;
        m_description.books.back().subBooks.push_back(std::move(book));
        m_hasSub = true;
        return true;
    }

    bool Roll(const Fields& fields)
    {
        if (m_description.books.empty())
            return Fail("a roll needs a book before it");
        BookDescription& book = m_description.books.back();
        // With a sub-book open the roll is its own; otherwise it goes to the book, which is
        // refused below if it has no grid.
        BookDescription& owner = m_hasSub ? book.subBooks.back() : book;
        if (owner.columns == 0)
            return Fail("a book made of sub-books has no rolls of its own");
        RollDescription roll;
        if (fields.size() != 2)
            return Fail("roll needs NAME|FILE");
        if (!Name(fields[0], roll.name))
            return false;
        // Only the form of the name is checked here; the file itself is read later by
        // LoadRollTexts.
        if (!TextFileName(fields[1]))
            return Fail("the roll's file must be a relative path of a-z, 0-9, '_', '-' and '/' ending in .txt");
        roll.file = std::string(fields[1]);
        owner.rolls.push_back(std::move(roll));
        return true;
    }

    bool Dictionary(const Fields& fields)
    {
        if (fields.size() != 4)
            return Fail("dict needs CHAR|PINYIN|ZHUYIN|TEXT");
        DictionaryEntryDescription entry;
        char32_t character = 0;
        if (!OneCharacter(fields[0], true, character))
            return false;
        // Nothing is cut off, since OneCharacter was asked for a BMP character.
        entry.character = static_cast<char16_t>(character);
        for (std::string_view word : SplitWords(fields[1])) {
            std::u16string reading;
            // Name has set a message of its own when it fails; Fail replaces it with the one about
            // readings.
            if (!Name(word, reading) || !IsPinyin(reading))
                return Fail("'" + std::string(word) + "' is not a pinyin reading (letters and a tone digit 1-5)");
            entry.pinyin.push_back(reading);
        }
        for (std::string_view word : SplitWords(fields[2])) {
            std::u16string reading;
            if (!Name(word, reading) || !IsZhuyin(reading))
                return Fail("'" + std::string(word) + "' is not a zhuyin reading (bopomofo and a tone mark)");
            entry.zhuyin.push_back(reading);
        }
        if (entry.pinyin.size() > kMaxReadings || entry.zhuyin.size() > kMaxReadings
            || (entry.pinyin.empty() && entry.zhuyin.empty()))
            return Fail("a dictionary entry has one to four readings of each kind");
        // The definition passes through Name as well, so it too is limited to 1 to 127 BMP
        // characters.
        if (!Name(fields[3], entry.definition))
            return false;
        for (const DictionaryEntryDescription& other : m_description.dictionary)
            if (other.character == entry.character)
                return Fail("dict " + CodePointName(character) + " is given twice");
        m_description.dictionary.push_back(std::move(entry));
        return true;
    }

    // A variant runs in one direction: CHAR to VARIANT and VARIANT to CHAR are different pairs,
    // and each needs its own line. The same pair is refused even with another mask.
    bool Variant(const Fields& fields)
    {
        if (fields.size() != 3)
            return Fail("variant needs CHAR|VARIANT|MASK");
        char32_t character = 0, variant = 0;
        if (!OneCharacter(fields[0], true, character) || !OneCharacter(fields[1], true, variant))
            return false;
        std::optional<uint32_t> mask = plat::ParsePlainDecimal(fields[2], std::numeric_limits<uint32_t>::max());
        // A mask of 0 would let the variant count under no search option.
        if (!mask || *mask == 0)
            return Fail("the variant's mask must be a number above 0");
        if (character == variant)
            return Fail("a character is no variant of itself");
        for (const VariantDescription& other : m_description.variants)
            if (other.character == character && other.variant == variant)
                return Fail("the variant is given twice");
        m_description.variants.push_back({ static_cast<char16_t>(character), static_cast<char16_t>(variant), *mask });
        return true;
    }

    bool Account(const Fields& fields)
    {
        if (fields.size() != 2)
            return Fail("account needs USER|ADDRESS ...");
        AccountDescription account;
        account.user = std::string(fields[0]);
        if (!IsAccountUserName(account.user))
            return Fail("a user name is 1 to 31 ASCII letters and digits");
        for (std::string_view word : SplitWords(fields[1])) {
            if (!IsDottedIpv4(word))
                return Fail("'" + std::string(word) + "' is not a dotted IPv4 address");
            account.addresses.emplace_back(word);
        }
        if (account.addresses.empty())
            return Fail("an account needs at least one address");
        // Names that differ only in the case of ASCII letters count as the same account, so
        // "Reader1" and "READER1" collide.
        for (const AccountDescription& other : m_description.accounts)
            if (plat::EqualsAsciiNoCase(other.user, account.user))
                return Fail("account " + account.user + " is given twice");
        m_description.accounts.push_back(std::move(account));
        return true;
    }

    // Checks what only the complete text can show: a version, at least one book, and rolls under
    // every book or sub-book. PlanCollection relies on the last rule, as it looks up the first
    // roll of each book and the last roll planned.
    bool Finish()
    {
        if (m_description.freqVersion == 0)
            return Fail("freq-version is missing");
        if (m_description.books.empty())
            return Fail("the collection has no books");
        for (const BookDescription& book : m_description.books) {
            if (book.columns == 0 && book.subBooks.empty())
                return Fail("book " + Narrow(book.name) + " has neither a grid nor sub-books");
            if (book.columns != 0 && book.rolls.empty())
                return Fail("book " + Narrow(book.name) + " has no rolls");
            // The grid needs no check here, since SubBook refuses a sub-book without one.
            for (const BookDescription& sub : book.subBooks)
                if (sub.rolls.empty())
                    return Fail("sub-book " + Narrow(sub.name) + " has no rolls");
        }
        return true;
    }

    // The callers have checked that there are at least three fields; this indexes them unchecked.
    // The first bad name ends the chain and leaves its message.
    bool Names(const Fields& fields, BookDescription& book)
    {
        return Name(fields[0], book.name) && Name(fields[1], book.author) && Name(fields[2], book.dynasty);
    }

    // Decodes UTF-8 to code points and then to 16-bit units, and refuses the field if either step
    // fails or the length is not 1 to 127. `out` changes only on success.
    bool Name(std::string_view field, std::u16string& out)
    {
        std::optional<std::u32string> points = Utf8ToCodePoints(field);
        std::optional<std::u16string> units;
        if (points)
            units = CodePointsToBmp(*points);
        if (!units || units->empty() || units->size() > kMaxNameUnits)
            return Fail("'" + std::string(field) + "' must be 1 to 127 characters of the BMP");
        out = *units;
        return true;
    }

    // Accepts exactly one code point. With `bmp` set it must also fit 16 bits, which lets callers
    // narrow it to char16_t. A base character with a combining mark is two code points and is
    // refused.
    bool OneCharacter(std::string_view field, bool bmp, char32_t& out)
    {
        std::optional<std::u32string> points = Utf8ToCodePoints(field);
        if (!points || points->size() != 1 || (bmp && (*points)[0] > 0xFFFF))
            return Fail("'" + std::string(field) + "' must be one character" + (bmp ? " of the BMP" : ""));
        out = (*points)[0];
        return true;
    }

    // Splits at the first 'x': "8x20" gives 8 columns and 20 rows. Zero is refused because 0
    // columns is the mark of a book without a grid.
    bool Grid(std::string_view field, BookDescription& book)
    {
        size_t x = field.find('x');
        std::optional<uint32_t> columns, rows;
        if (x != std::string_view::npos) {
            columns = plat::ParsePlainDecimal(field.substr(0, x), 50);
            rows = plat::ParsePlainDecimal(field.substr(x + 1), 100);
        }
        if (!columns || !rows || *columns == 0 || *rows == 0)
            return Fail("the grid must be CxR with 1 to 50 columns and 1 to 100 rows");
        book.columns = static_cast<int>(*columns);
        book.rows = static_cast<int>(*rows);
        return true;
    }

    // At least one character must precede ".txt", hence the minimum of 5. Every part between
    // slashes is checked: an empty part would come from a leading or doubled slash, and "." and
    // ".." would step outside plain folder names. "songs/roll-1.txt" passes; "/a.txt", "../a.txt"
    // and "A.txt" do not.
    static bool TextFileName(std::string_view file)
    {
        if (file.size() < 5 || file.substr(file.size() - 4) != ".txt")
            return false;
        for (std::string_view part : SplitFields(file, '/')) {
            if (part.empty() || part == "." || part == "..")
                return false;
            for (char c : part)
                if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'))
                    return false;
        }
        return true;
    }

    // Dictionary readings end in a tone digit, unlike name readings with their tone marks. "lü4"
    // passes; "lü" lacks the digit and "4" the letters. The last character is left out of the
    // letter check.
    static bool IsPinyin(std::u16string_view reading)
    {
        if (reading.size() < 2 || reading.back() < u'1' || reading.back() > u'5')
            return false;
        return std::all_of(reading.begin(), reading.end() - 1,
                           [](char16_t c) { return (c >= u'a' && c <= u'z') || c == u'\u00FC'; });
    }

    // Takes off one tone mark at the end, if there is one, and needs at least one bopomofo letter
    // before it. "ㄌㄨㄣˊ" and the unmarked "ㄕㄨ" pass; a mark alone or two marks fail.
    static bool IsZhuyin(std::u16string_view reading)
    {
        auto tone = [](char16_t c) { return c == u'\u02CA' || c == u'\u02C7' || c == u'\u02CB' || c == u'\u02D9'; };
        if (!reading.empty() && tone(reading.back()))
            reading.remove_suffix(1);
        return !reading.empty()
            && std::all_of(reading.begin(), reading.end(), [](char16_t c) { return c >= u'\u3105' && c <= u'\u3129'; });
    }

    static std::string Narrow(const std::u16string& text) { return plat::Utf16ToUtf8(text); }

    // Returns false so that a handler can report and leave in one statement. Parse puts the file
    // name, and the line where there is one, before the message.
    bool Fail(const std::string& message)
    {
        m_error = message;
        return false;
    }

    CollectionDescription m_description;
    // 0 until the first section statement, which is how Book notices that one is missing.
    int m_section = 0;
    bool m_hasSub = false; // rolls go to the last sub-book of the last book
    std::string m_error;
};

} // namespace

// Searches from the front and returns null when the form is not defined. The pointer goes into
// `glyphs` and is lost once that vector grows.
const GlyphDefinition* CollectionDescription::FindGlyph(char32_t character) const
{
    auto it = std::find_if(glyphs.begin(), glyphs.end(), [character](const GlyphDefinition& g) { return g.character == character; });
    return it == glyphs.end() ? nullptr : &*it;
}

// Works on the text alone: the rolls come back with their file names but without paragraphs.
std::optional<CollectionDescription> ParseCollectionStatements(std::string_view text, std::string& error)
{
    StatementParser parser;
    if (!parser.Parse(text, error))
        return std::nullopt;
    return parser.Take();
}

namespace {

// Fills the rolls of a book and then, by recursion, those of its sub-books. It stops at the first
// file that fails, leaving the earlier rolls filled, so the description is of use only after
// success.
bool LoadRollTexts(const std::filesystem::path& folder, const std::vector<GlyphDefinition>& glyphs,
                   BookDescription& book, std::string& error)
{
    for (RollDescription& roll : book.rolls) {
        std::filesystem::path file = folder / kTextsFolder / roll.file;
        std::vector<uint8_t> bytes;
        if (!ReadInputFile(file, kMaxTextFileBytes, bytes, error))
            return false;
        std::string message;
        if (!ParseRollText(AsText(bytes), glyphs, roll.paragraphs, message)) {
            error = file.string() + " " + message;
            return false;
        }
        // A roll that yields no pages would keep a placeholder as its first page in
        // PlanCollection.
        if (roll.paragraphs.empty()) {
            error = file.string() + ": the roll has no text";
            return false;
        }
    }
    for (BookDescription& sub : book.subBooks)
        if (!LoadRollTexts(folder, glyphs, sub, error))
            return false;
    return true;
}

} // namespace

// The statements come first because they supply the file names and all glyphs, so a glyph line may
// stand after the rolls that use it. Nothing is returned unless every step succeeds.
std::optional<CollectionDescription> LoadCollectionDescription(const std::filesystem::path& folder, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadInputFile(folder / kDescriptionFile, kMaxTextFileBytes, bytes, error))
        return std::nullopt;
    std::optional<CollectionDescription> description = ParseCollectionStatements(AsText(bytes), error);
    if (!description)
        return std::nullopt;
    for (BookDescription& book : description->books)
        if (!LoadRollTexts(folder, description->glyphs, book, error))
            return std::nullopt;
    // Every book and author needs the keys of the lookup lists.
    if (!BuildLookupLists(*description, error)) {
        // The lists themselves are not kept; the call only proves that they can be built. The keys
        // come from the statements, so the message names the description file.
        error = std::string(kDescriptionFile) + ": " + error;
        return std::nullopt;
    }
    return description;
}
