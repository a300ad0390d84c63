/*
 * Converts between page numbers and their text form, for narrow and UTF-16 text alike. The public
 * methods only pass their arguments to ParseId and FormatId, templates over the character type, so
 * both widths follow the same rules.
 */
#include "search/page_id_codec.h"

namespace {

constexpr int kSheetDigits = 7;
constexpr int kIdLength = 8;

template <typename Char>
bool IsCWhiteSpace(Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename Char>
int ParseId(std::basic_string_view<Char> text)
{
    // Only the first eight characters count; a NUL among them ends the text.
    if (text.size() < kIdLength)
        return 0;
    for (int i = 0; i < kIdLength; ++i) {
        if (text[i] == 0)
            return 0;
    }

    int side;
    switch (text[kSheetDigits]) {
    case 'a': side = 0; break;
    case 'b': side = 1; break;
    case 'f': side = 2; break;
    default: return 0;
    }

    // The sheet: a decimal conversion of the first seven characters.
    int i = 0;
    // Seven blanks use up the whole sheet part, leave no digits and give sheet 0.
    while (i < kSheetDigits && IsCWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < kSheetDigits && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int sheet = 0;
    for (; i < kSheetDigits && text[i] >= '0' && text[i] <= '9'; ++i)
        sheet = sheet * 10 + (text[i] - '0');
    if (negative)
        sheet = -sheet;

    // Seven characters hold at most 9,999,999, so this cannot overflow.
    int pageNumber = sheet * 4 + side;
    // "-000001b" gives -1 * 4 + 1 = -3 and so 0, but "-000000b" gives 1.
    return pageNumber < 0 ? 0 : pageNumber;
}

template <typename Char>
int FormatId(int pageNumber, Char* out)
{
    // The limit keeps the sheet within seven digits: 39,999,999 / 4 is 9,999,999.
    if (pageNumber < 0 || pageNumber >= CPageIdCodec::kPageNumberLimit) {
        out[0] = 0;
        return 0;
    }
    int sheet = pageNumber / 4;
    // Digits are filled from the right, so unused leading places become zeros: page 48 has sheet
    // 12 and gives 0000012.
    for (int i = kSheetDigits - 1; i >= 0; --i) {
        out[i] = static_cast<Char>('0' + sheet % 10);
        sheet /= 10;
    }
    static constexpr char kSideLetters[4] = { 'a', 'b', 'f', 0 };
    // Side 3 stores a NUL here, so page 51 ends after seven characters and still returns 1.
    out[kSheetDigits] = static_cast<Char>(kSideLetters[pageNumber & 3]);
    out[kIdLength] = 0;
    return 1;
}

} // namespace

CPageIdCodec::~CPageIdCodec() = default;

int CPageIdCodec::Parse(std::string_view text) const
{
    return ParseId(text);
}

int CPageIdCodec::ParseW(std::u16string_view text) const
{
    return ParseId(text);
}

int CPageIdCodec::Format(int pageNumber, char* out) const
{
    return FormatId(pageNumber, out);
}

int CPageIdCodec::FormatW(int pageNumber, char16_t* out) const
{
    return FormatId(pageNumber, out);
}
