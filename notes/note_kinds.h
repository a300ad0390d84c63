// What the Type and Position columns of a notes table mean.
//
// The low 16 bits of Type give the kind; a punctuation mark keeps the index
// of its glyph in the high 16 bits. Position is a point of the 400 x 600 page
// grid for a bookmark ((y << 16) | x), the number of the text cell for a
// punctuation mark, and (cell << 16) | replacement character for a
// correction. The notes table stores both columns as given and never
// interprets them; the page command, the page view and the notes tree do.
#pragma once

#include <cstdint>

enum class NoteKind : int32_t {
    Category = 1,
    Bookmark = 2,
    PunctuationMark = 3,
    Correction = 4,
};

// DatumID of the root category of every notes table; notes and marks added
// from a page are filed under it.
inline constexpr int32_t kRootCategoryId = 1;

constexpr int32_t NoteKindOf(int32_t type)
{
    return type & 0xFFFF;
}

constexpr int32_t PunctuationMarkType(uint16_t glyph)
{
    return static_cast<int32_t>(static_cast<uint32_t>(glyph) << 16 | static_cast<uint32_t>(NoteKind::PunctuationMark));
}

constexpr uint16_t PunctuationGlyphOf(int32_t type)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(type) >> 16);
}

constexpr int32_t PagePointPosition(uint16_t x, uint16_t y)
{
    return static_cast<int32_t>(static_cast<uint32_t>(y) << 16 | x);
}

constexpr uint16_t PositionX(int32_t position)
{
    return static_cast<uint16_t>(position & 0xFFFF);
}

constexpr uint16_t PositionY(int32_t position)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(position) >> 16);
}

constexpr int32_t CorrectionPosition(uint16_t cell, char16_t replacement)
{
    return static_cast<int32_t>(static_cast<uint32_t>(cell) << 16 | replacement);
}

constexpr uint16_t CorrectionCellOf(int32_t position)
{
    return PositionY(position);
}

constexpr char16_t CorrectionCharacterOf(int32_t position)
{
    return static_cast<char16_t>(position & 0xFFFF);
}
