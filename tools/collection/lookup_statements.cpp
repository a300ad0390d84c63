/*
 * Turns the split fields of a strokes, reading or dynasty statement into an entry of the
 * CollectionDescription. Each parser checks the number of fields first, then converts and checks
 * the values, then compares the new entry with those already in the description, and appends it
 * last. A refused statement therefore leaves the description as it was and only sets the error.
 * Entries stay in the order of their statements, since they are appended and not sorted here.
 */
#include "tools/collection/lookup_statements.h"

#include "platform/text/decimal.h"
#include "platform/text/utf_conversion.h"
#include "tools/collection/code_points.h"
#include "tools/collection/input_files.h"
#include "tools/collection/syllable.h"

#include <algorithm>
#include <optional>

namespace {

// The catalogue's name fields hold up to 127 units.
constexpr size_t kMaxNameUnits = 127;
// Far above the most strokes a character has.
constexpr uint32_t kMaxStrokes = 64;
// The message in ParseDynastyStatement spells this bound out as text, so the two must change
// together.
constexpr uint32_t kMaxDynastyNumber = 9999;

// Gives false so that a parser can set its message and leave in one return statement; an earlier
// message is overwritten.
bool Fail(std::string& error, const std::string& message)
{
    error = message;
    return false;
}

// Null when either conversion fails. The text has one unit per character, and the length checks
// and the matching of syllables to characters below count on that. Callers check for an empty text
// themselves.
std::optional<std::u16string> BmpText(std::string_view field)
{
    std::optional<std::u32string> points = Utf8ToCodePoints(field);
    return points ? CodePointsToBmp(*points) : std::nullopt;
}

// Null for an empty field as well as for a longer one: "論語" gives two units and is refused.
std::optional<char16_t> OneCharacter(std::string_view field)
{
    std::optional<std::u16string> text = BmpText(field);
    if (!text || text->size() != 1)
        return std::nullopt;
    return text->front();
}

// "15 言 8" after the form, or "论 6 讠 4" with it.
std::optional<StrokeKeys> ParseStrokeKeys(std::string_view field, std::optional<char16_t> form)
{
    std::vector<std::string_view> words = SplitWords(field);
    // Without a given form the first word supplies it and is then dropped, so that both shapes go
    // on as the same three words: "论 6 讠 4" leaves "6 讠 4".
    if (!form) {
        // The count is tested first, so words[0] exists when it is read; the assignment keeps the
        // form for the checks below.
        if (words.size() != 4 || !(form = OneCharacter(words[0])))
            return std::nullopt;
        words.erase(words.begin());
    }
    // Also refuses a form written where it was already given: "论 15 言 8" still has four words
    // here.
    if (words.size() != 3)
        return std::nullopt;
    std::optional<uint32_t> strokes = plat::ParsePlainDecimal(words[0], kMaxStrokes);
    std::optional<char16_t> radical = OneCharacter(words[1]);
    std::optional<uint32_t> rest = plat::ParsePlainDecimal(words[2], kMaxStrokes);
    // The rest must stay below the total because the radical takes at least one stroke itself. For
    // "15 言 8", 8 is below 15 and passes, while "15 言 15" fails. A character that is its own
    // radical has nothing beyond it, so 毛 passes with "4 毛 0" and fails with "4 毛 1".
    if (!strokes || !radical || !rest || *strokes == 0 || *rest >= *strokes || (*radical == *form && *rest != 0))
        return std::nullopt;
    return StrokeKeys { *form, static_cast<int>(*strokes), *radical, static_cast<int>(*rest) };
}

} // namespace

bool ParseStrokesStatement(const std::vector<std::string_view>& fields, CollectionDescription& description,
                           std::string& error)
{
    if (fields.size() != 3)
        return Fail(error, "strokes needs CHAR|STROKES RADICAL REST|FORM STROKES RADICAL REST");
    std::optional<char16_t> character = OneCharacter(fields[0]);
    if (!character)
        return Fail(error, "'" + std::string(fields[0]) + "' must be one character of the BMP");
    // The traditional form is CHAR itself and is passed in; the simplified one must name its own
    // form, hence the nullopt in the next call.
    std::optional<StrokeKeys> oldForm = ParseStrokeKeys(fields[1], character);
    std::optional<StrokeKeys> newForm = ParseStrokeKeys(fields[2], std::nullopt);
    if (!oldForm || !newForm)
        return Fail(error, "the strokes of " + std::string(fields[0])
                               + " must be a total of 1 to 64, a radical and fewer strokes beyond it"
                                 " (none when the radical is the form itself), the simplified form first");
    // Only the traditional form has to be unique; two characters may share one simplified form.
    for (const CharacterStrokes& other : description.strokes)
        if (other.oldForm.form == *character)
            return Fail(error, "strokes " + std::string(fields[0]) + " is given twice");
    description.strokes.push_back({ *oldForm, *newForm });
    return true;
}

bool ParseReadingStatement(const std::vector<std::string_view>& fields, CollectionDescription& description,
                           std::string& error)
{
    if (fields.size() != 3)
        return Fail(error, "reading needs NAME|PINYIN|ZHUYIN");
    // Filled aside and moved into the description at the end, so that a bad syllable halfway
    // through a name leaves no partial reading behind.
    NameReading reading;
    std::optional<std::u16string> name = BmpText(fields[0]);
    if (!name || name->empty() || name->size() > kMaxNameUnits)
        return Fail(error, "'" + std::string(fields[0]) + "' must be 1 to 127 characters of the BMP");
    reading.name = *name;
    std::vector<std::string_view> pinyin = SplitWords(fields[1]), zhuyin = SplitWords(fields[2]);
    // Equal counts are what make pinyin[i], zhuyin[i] and the name's character i belong together
    // in the loop below.
    if (pinyin.size() != name->size() || zhuyin.size() != name->size())
        return Fail(error, "the reading of " + std::string(fields[0])
                               + " needs one pinyin and one zhuyin syllable per character");
    for (size_t i = 0; i < name->size(); ++i) {
        std::u16string py = plat::Utf8ToUtf16(pinyin[i]), zy = plat::Utf8ToUtf16(zhuyin[i]);
        std::optional<Syllable> p = ParsePinyinSyllable(py);
        std::optional<Syllable> z = ParseZhuyinSyllable(zy);
        // Built before the checks because each message starts with it, e.g. "'lun2 ㄌㄨㄣˊ' of 論語".
        std::string which = "'" + std::string(pinyin[i]) + " " + std::string(zhuyin[i]) + "' of " + std::string(fields[0]);
        if (!p)
            return Fail(error, which + ": not a pinyin syllable (lower case, one tone mark at most)");
        if (!z)
            return Fail(error, which + ": not a zhuyin syllable (initial, medial, final and tone mark)");
        // The two spellings check each other: "lùn" beside "ㄌㄨㄣˊ" differs in tone and is refused.
        // After the tone only the initials are compared, so a differing final is not noticed here.
        if (p->tone != z->tone)
            return Fail(error, which + ": the pinyin and the zhuyin have different tones");
        if (!SameInitial(*p, *z))
            return Fail(error, which + ": the pinyin and the zhuyin have different initials");
        // The spellings are kept as written; the parsed syllables serve the checks only.
        reading.pinyin.push_back(std::move(py));
        reading.zhuyin.push_back(std::move(zy));
    }
    for (const NameReading& other : description.readings)
        if (other.name == reading.name)
            return Fail(error, "the reading of " + std::string(fields[0]) + " is given twice");
    description.readings.push_back(std::move(reading));
    return true;
}

bool ParseDynastyStatement(const std::vector<std::string_view>& fields, CollectionDescription& description,
                           std::string& error)
{
    if (fields.size() != 2)
        return Fail(error, "dynasty needs NUMBER|NAME");
    std::optional<uint32_t> number = plat::ParsePlainDecimal(fields[0], kMaxDynastyNumber);
    if (!number || *number == 0)
        return Fail(error, "a dynasty's number must be 1 to 9999");
    std::optional<std::u16string> name = BmpText(fields[1]);
    if (!name || name->empty() || name->size() > kMaxNameUnits)
        return Fail(error, "'" + std::string(fields[1]) + "' must be 1 to 127 characters of the BMP");
    // Number and name must each be new: after "3|漢" both "3|春秋" and "4|漢" are refused.
    for (const DynastyDescription& other : description.dynasties)
        if (other.number == static_cast<int>(*number) || other.name == *name)
            return Fail(error, "dynasty " + std::string(fields[1]) + ": the number or the name is given twice");
    description.dynasties.push_back({ static_cast<int>(*number), *name });
    return true;
}
