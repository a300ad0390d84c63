// Page numbers and their eight-character text form.
//
// Inside the system a page is a page number, sheet x 4 + side (side 0 to 3).
// In command URLs, result pages and the catalogue control's events it is a
// page identifier: the sheet as seven zero-padded digits and a side letter,
// "a" for side 0, "b" for 1, "f" for 2 and none for 3 ("0000012a" is page 48,
// "0000012" page 51). The catalogue control writes the same text with its own
// formatter; both must stay identical.
#pragma once

#include <string_view>

class CPageIdCodec {
public:
    // Valid page numbers are 0 to kPageNumberLimit - 1 (seven digits of sheet).
    static constexpr int kPageNumberLimit = 40000000;
    // Size of an identifier buffer, in bytes or UTF-16 units: eight characters
    // and the terminator.
    static constexpr int kBufferSize = 9;

    virtual ~CPageIdCodec();

    // Reads the first eight characters of an identifier: the seven-digit
    // sheet is converted as a decimal number (leading white space skipped,
    // an optional sign, stopping at the first non-digit, so "00012xxa" is
    // sheet 12) and the eighth character must be "a", "b" or "f". A text that
    // ends before eight characters (at its end or at a NUL), another side
    // letter, or a negative result gives 0, which callers treat as no page.
    int Parse(std::string_view text) const;
    int ParseW(std::u16string_view text) const;

    // Writes the identifier of a page number and its terminator into a buffer
    // of kBufferSize bytes (units). A number outside 0 to 39,999,999 has no
    // identifier: the buffer gets the empty text and the result is 0; else 1.
    int Format(int pageNumber, char* out) const;
    int FormatW(int pageNumber, char16_t* out) const;
};
