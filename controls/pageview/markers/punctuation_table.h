// The punctuation marks a reader can set on a page: a mark note carries an
// index into this table in the upper half of its kind word.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

inline constexpr std::array<char16_t, 17> kPunctuationSigns = {
    u'\u002C', // comma
    u'\u3002', // full stop
    u'\u3001', // enumeration comma
    u'\u003A', // colon
    u'\u003B', // semicolon
    u'\u250A', // ellipsis, drawn as a dotted vertical bar
    u'\uFE39', // square bracket, opening
    u'\uFE3A', // square bracket, closing
    u'\uFE35', // round bracket, opening
    u'\uFE36', // round bracket, closing
    u'\uFE41', // single quote, opening
    u'\uFE42', // single quote, closing
    u'\uFE43', // double quote, opening
    u'\uFE44', // double quote, closing
    u'\uFE34', // title mark, a wavy line
    u'\u2223', // vertical bar
    u'\u00B7', // emphasis dot
};

// The sign of an index; nothing past the table.
constexpr std::optional<char16_t> PunctuationSign(uint32_t index)
{
    if (index >= kPunctuationSigns.size())
        return std::nullopt;
    return kPunctuationSigns[index];
}

// Where a sign sits in its cell.
enum class PunctuationPlace {
    TopRight, // marks that follow a character: at the cell's top, three quarters across
    Centre,   // the closing square and round brackets and single quote: the cell's centre
    TopCentre // everything else: at the cell's top, centred across
};

constexpr PunctuationPlace PlaceOfPunctuation(uint32_t index)
{
    switch (index) {
    case 0: case 1: case 2: case 3: case 4: case 14:
        return PunctuationPlace::TopRight;
    case 7: case 9: case 11:
        return PunctuationPlace::Centre;
    default:
        return PunctuationPlace::TopCentre;
    }
}
