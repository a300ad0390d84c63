// The one reader of the plain page-text record: a 32-byte header and typed
// blocks of text runs and glyph pictures, all little-endian. The page view,
// the print composer and the tools all take a page's grid, characters and
// pictures from ReadPageTextRecord.
//
// One rule for malformed records: what breaks the record's structure (its
// size, its header, a block or entry running past its end) refuses the whole
// record; a run or glyph that cannot be placed (outside the grid, unknown
// run flags, an undecodable picture, pictures beyond the 100th) is left out
// and the rest of the page is kept, and so is a character whose cell already
// holds one of its class (main text, left half, right half). A page thus
// holds at most three characters per cell.
#pragma once

#include "common/tiff_image.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr size_t kPageTextHeaderBytes = 32;
inline constexpr uint32_t kPictureLayoutWord = 0x0A00;
inline constexpr uint32_t kRaisedFrameBit = 0x02;
inline constexpr int kMaxPageColumns = 50;
inline constexpr int kMaxPageRows = 100;
inline constexpr size_t kMaxPageGlyphs = 100;

inline constexpr uint32_t kTextRunBlock = 1;
inline constexpr uint32_t kGlyphBlock = 2;

// Run flags: the low four bits give the text class, two bits the half of
// the cell for small text.
inline constexpr uint32_t kRunMainText = 3;
inline constexpr uint32_t kRunSmallText = 1;
inline constexpr uint32_t kRunLeftHalf = 0x10;
inline constexpr uint32_t kRunRightHalf = 0x20;

inline constexpr char16_t kPlaceholder = u' ';
inline constexpr char16_t kMissingCharacter = u'\uFF1F';
inline constexpr char16_t kMissingCharacterShown = u'\u25A1';

// The header as stored.
struct PageTextHeader {
    uint32_t layoutWord = 0;
    uint32_t blockBytes = 0;
    uint16_t columns = 0;
    uint16_t rows = 0;
    uint32_t reserved = 0;
    uint32_t raisedTopRow = 0;
    uint32_t sideWord = 0;
    uint32_t mainBase = 0;
    uint32_t smallBase = 0;
};

// The cell kinds of characters and pictures (the grid's kinds).
enum class PageCharKind : int32_t { Main = 1, SmallLeft = 4, SmallRight = 8 };
enum class PageGlyphKind : int32_t { Whole = 16, LeftHalf = 128, RightHalf = 256 };

struct PageTextChar {
    int32_t row = 0;
    char16_t character = 0;    // as shown: U+FF1F already replaced by U+25A1
    int32_t runningNumber = 0; // base of its series + its place in the series
};

// A run with its placed characters; placeholders take no entry.
struct PageTextRun {
    int32_t column = 0; // 0 is the rightmost text column
    int32_t firstRow = 0;
    uint32_t runFlags = 0;
    PageCharKind kind = PageCharKind::Main;
    std::vector<PageTextChar> chars;
};

// A picture standing over a range of cells: from the start cell (its left
// column and top row) to the end cell (its right column and bottom row).
struct PageTextGlyph {
    int32_t startColumn = 0; // the entry's lastColumn: the left edge
    int32_t startRow = 0;    // the smaller bounding row
    int32_t endColumn = 0;   // the entry's firstColumn: the right edge
    int32_t endRow = 0;      // the larger bounding row
    uint16_t cellPart = 0;
    PageGlyphKind kind = PageGlyphKind::Whole;
    CTiffImage picture;
};

struct PageTextRecord {
    PageTextHeader header;

    // The grid: the picture layout is one cell; the column layout has the
    // header's columns and rows.
    bool pictureLayout = false;
    int32_t columns = 0;
    int32_t rows = 0;
    bool stripAtLeft = false; // column layout: the centre strip stands at the left edge
    // The raised frame's default top row; 0 is the plain frame. A top row
    // outside the grid gives the plain frame.
    int32_t raisedTopRow = 0;
    int32_t mainBase = 0;  // running number before the first main-text character
    int32_t smallBase = 0; // running number before the first small-text character

    std::vector<PageTextRun> runs;     // record order
    std::vector<PageTextGlyph> glyphs; // record order, at most kMaxPageGlyphs

    // What was left out, for the inspection tool and tests.
    int skippedRuns = 0;    // outside the grid or of unknown flags
    int skippedChars = 0;   // in a cell that already holds one of their class
    int skippedGlyphs = 0;  // outside the grid or undecodable
    int droppedGlyphs = 0;  // beyond kMaxPageGlyphs
    int skippedBlocks = 0;  // of an unknown type
};

enum class PageTextStatus {
    Ok,
    WrongSize,      // the byte count is not blockBytes + 32
    NoBlocks,       // blockBytes is 0
    TooManyColumns, // above 50
    TooManyRows,    // above 100
    NoColumns,      // column layout with 0 columns
    NoRows,         // column layout with 0 rows
    BlockPastEnd,   // a block's header or payload runs past the record
    EntryPastBlock, // a run or glyph entry runs past its block
};

// Reads the record. A refused record leaves `record` with no runs and no
// glyphs (its header is kept when the bytes hold one).
PageTextStatus ReadPageTextRecord(const uint8_t* bytes, size_t count, PageTextRecord& record);

const char* PageTextStatusText(PageTextStatus status);
