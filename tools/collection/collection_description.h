// The sample collection as it is described in media/collection: series and
// sections by number, books with their rolls and the texts of the rolls,
// the pictures of characters the page font lacks, dictionary entries,
// character variants and accounts. Every file of the collection is written
// from this one description, so catalogue ranges, names and pages agree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kSeriesCount = 3;
inline constexpr int kSectionsPerSeries = 4;
inline constexpr int kSectionCount = kSeriesCount * kSectionsPerSeries;

// How the two components of a composed picture share its square.
enum class GlyphArrangement {
    Above,  // the first component over the second
    Beside, // the first component left of the second
};

// A character form the page font does not have, drawn as a picture composed
// of two components the font has.
struct GlyphDefinition {
    char32_t character = 0; // the form itself; it may lie outside the BMP
    char32_t standard = 0;  // the usual character this is a form of
    GlyphArrangement arrangement = GlyphArrangement::Above;
    char32_t first = 0;
    char32_t second = 0;
    int firstPercent = 50; // the first component's share of the height or width
};

enum class TextClass {
    Main,  // large characters of the text
    Small, // interlinear notes in two half columns
};

// The character of an empty cell.
inline constexpr char32_t kBlankCell = U' ';

struct TextItem {
    char32_t character = 0;
    TextClass textClass = TextClass::Main;
    bool picture = false; // drawn from a GlyphDefinition
};

// One paragraph starts a new column and is lowered by `indent` rows in
// every column it fills.
struct Paragraph {
    int indent = 0;
    std::vector<TextItem> items;
};

struct RollDescription {
    std::u16string name;
    std::string file; // below the texts folder, as the description names it
    std::vector<Paragraph> paragraphs;
};

struct BookDescription {
    std::u16string name;
    std::u16string author;
    std::u16string dynasty;
    int section = 0; // 1 to 12 across the series
    // Page grid of the book's text pages; 0 for a book made only of
    // sub-books.
    int columns = 0;
    int rows = 0;
    std::vector<RollDescription> rolls;
    std::vector<BookDescription> subBooks;
};

struct DictionaryEntryDescription {
    char16_t character = 0;
    std::vector<std::u16string> pinyin; // up to 4, each ending in its tone digit
    std::vector<std::u16string> zhuyin; // up to 4, each ending in its tone mark (none for tone 1)
    std::u16string definition;
};

struct VariantDescription {
    char16_t character = 0;
    char16_t variant = 0;
    uint32_t mask = 0; // the search options under which the variant counts
};

// An account of the search server. Passwords are not part of the
// description: they are made per installation.
struct AccountDescription {
    std::string user;
    std::vector<std::string> addresses; // client addresses the account may log on from
};

// How a character is found by its strokes in one of its forms: the total
// number of strokes, the radical it is filed under and the strokes beyond
// the radical.
struct StrokeKeys {
    char16_t form = 0;
    int strokes = 0;
    char16_t radical = 0;
    int rest = 0;
};

// The stroke keys of a character in its traditional form (the form the
// collection writes, `oldForm.form`) and in its simplified form.
struct CharacterStrokes {
    StrokeKeys oldForm;
    StrokeKeys newForm;
};

// The reading of a book's or an author's name, one syllable per character:
// pinyin in lower case with its tone mark ("lún"), zhuyin with its tone
// mark after the syllable (none for the first tone).
struct NameReading {
    std::u16string name;
    std::vector<std::u16string> pinyin;
    std::vector<std::u16string> zhuyin;
};

// A dynasty of the authors, numbered in time order for the lookup of
// authors by dynasty.
struct DynastyDescription {
    int number = 0;
    std::u16string name;
};

struct CollectionDescription {
    uint32_t freqVersion = 0;
    std::vector<BookDescription> books; // top-level books in catalogue order
    std::vector<GlyphDefinition> glyphs;
    std::vector<DictionaryEntryDescription> dictionary;
    std::vector<VariantDescription> variants;
    std::vector<AccountDescription> accounts;
    // Look-up keys: of characters (among them the first character of every
    // book and author name), of the names, and the dynasties.
    std::vector<CharacterStrokes> strokes;
    std::vector<NameReading> readings;
    std::vector<DynastyDescription> dynasties;

    const GlyphDefinition* FindGlyph(char32_t character) const;
};

inline int SeriesOfSection(int section)
{
    return (section - 1) / kSectionsPerSeries + 1;
}
