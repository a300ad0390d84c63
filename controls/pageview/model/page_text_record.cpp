/*
 * Decodes a page-text record in one forward pass. ReadPageTextRecord loads and checks the fixed
 * header, derives the grid from it and hands the blocks to a RecordReader, which appends runs and
 * glyphs to the caller's record. The reader keeps its running-number counters and its table of
 * occupied cells for the whole record, so the order of the blocks affects the result. Lengths are
 * compared with the bytes that remain before the data behind them is read, and a structural
 * failure empties the record again except for its header.
 */
#include "controls/pageview/model/page_text_record.h"

#include "common/little_endian.h"

#include <algorithm>
#include <optional>

namespace {

constexpr size_t kBlockHeaderBytes = 8;
constexpr size_t kRunHeaderBytes = 16;
constexpr size_t kGlyphHeaderBytes = 16;

PageTextHeader ReadHeader(const uint8_t* p)
{
    PageTextHeader h;
    h.layoutWord = LoadLe32(p);
    h.blockBytes = LoadLe32(p + 4);
    h.columns = LoadLe16(p + 8);
    h.rows = LoadLe16(p + 10);
    h.reserved = LoadLe32(p + 12);
    h.raisedTopRow = LoadLe32(p + 16);
    h.sideWord = LoadLe32(p + 20);
    h.mainBase = LoadLe32(p + 24);
    h.smallBase = LoadLe32(p + 28);
    return h;
}

// The order of the tests decides which status a record with several faults gets. The upper limits
// hold for both layouts, the tests for zero only for the column layout.
PageTextStatus CheckHeader(const PageTextHeader& h, size_t count)
{
    // Added in 64 bits: in 32 bits a blockBytes of 0xFFFFFFF0 plus 32 would wrap to 16.
    if (uint64_t { h.blockBytes } + kPageTextHeaderBytes != count)
        return PageTextStatus::WrongSize;
    if (h.blockBytes == 0)
        return PageTextStatus::NoBlocks;
    if (h.columns > kMaxPageColumns)
        return PageTextStatus::TooManyColumns;
    if (h.rows > kMaxPageRows)
        return PageTextStatus::TooManyRows;
    // The picture layout ignores the header's columns and rows.
    if (h.layoutWord != kPictureLayoutWord) {
        if (h.columns == 0)
            return PageTextStatus::NoColumns;
        if (h.rows == 0)
            return PageTextStatus::NoRows;
    }
    return PageTextStatus::Ok;
}

// The record's columns, rows and bases must be set before construction, since the cell table is
// sized from them. One reader serves one record, because its counters are not reset.
class RecordReader {
public:
    explicit RecordReader(PageTextRecord& record)
        : m_record(record)
        , m_occupied(static_cast<size_t>(record.columns) * static_cast<size_t>(record.rows), 0)
    {
    }

    PageTextStatus ReadBlocks(const uint8_t* bytes, size_t count)
    {
        size_t at = kPageTextHeaderBytes;
        while (at < count) {
            if (count - at < kBlockHeaderBytes)
                return PageTextStatus::BlockPastEnd;
            uint32_t type = LoadLe32(bytes + at);
            uint32_t length = LoadLe32(bytes + at + 4);
            const size_t payload = at + kBlockHeaderBytes;
            // The test above leaves payload at or below count, so this subtraction cannot wrap,
            // while payload + length could where size_t has 32 bits.
            if (length > count - payload)
                return PageTextStatus::BlockPastEnd;
            PageTextStatus status = PageTextStatus::Ok;
            if (type == kTextRunBlock)
                status = ReadRuns(bytes + payload, length);
            else if (type == kGlyphBlock)
                status = ReadGlyphs(bytes + payload, length);
            else
                ++m_record.skippedBlocks;
            if (status != PageTextStatus::Ok)
                return status;
            at = payload + length;
        }
        return PageTextStatus::Ok;
    }

private:
    // Compares unsigned, so a stored 0xFFFFFFFF fails as a huge number; as a signed -1 it would
    // pass.
    bool InGrid(uint32_t column, uint32_t row) const
    {
        return column < static_cast<uint32_t>(m_record.columns) && row < static_cast<uint32_t>(m_record.rows);
    }

    PageTextStatus ReadRuns(const uint8_t* p, size_t size)
    {
        // A small run without a half bit keeps the half of the small run
        // before it in the same block.
        std::optional<PageCharKind> lastHalf;
        size_t at = 0;
        while (at < size) {
            if (size - at < kRunHeaderBytes)
                return PageTextStatus::EntryPastBlock;
            const uint8_t* run = p + at;
            const uint32_t column = LoadLe32(run);
            const uint32_t firstRow = LoadLe32(run + 4);
            const uint32_t length = LoadLe32(run + 8);
            const uint32_t flags = LoadLe32(run + 12);
            // Doubled in 64 bits: in 32 bits a length of 0x80000000 would give 0 and pass.
            if (uint64_t { length } * 2 > size - at - kRunHeaderBytes)
                return PageTextStatus::EntryPastBlock;
            const uint8_t* units = run + kRunHeaderBytes;
            // Moved on before the run is judged, so that a later continue goes to the next entry.
            at += kRunHeaderBytes + size_t { length } * 2;

            std::optional<PageCharKind> kind;
            int32_t* counter = nullptr;
            int32_t base = 0;
            if ((flags & 0xF) == kRunMainText) {
                kind = PageCharKind::Main;
                counter = &m_mainCount;
                base = m_record.mainBase;
            } else if ((flags & 0xF) == kRunSmallText) {
                if (flags & kRunLeftHalf)
                    lastHalf = PageCharKind::SmallLeft;
                else if (flags & kRunRightHalf)
                    lastHalf = PageCharKind::SmallRight;
                // Still empty when no small run of this block has named a half; the run then
                // cannot be placed, but its characters are counted.
                kind = lastHalf;
                counter = &m_smallCount;
                base = m_record.smallBase;
            }
            if (!counter) {
                // Neither main nor small text: the format has no such runs,
                // and they belong to no series of running numbers.
                ++m_record.skippedRuns;
                continue;
            }

            PageTextRun out;
            out.column = static_cast<int32_t>(column);
            out.firstRow = static_cast<int32_t>(firstRow);
            out.runFlags = flags;
            // Placeholders may run past the last row; characters may not.
            bool placeable = kind.has_value() && InGrid(column, firstRow);
            // Walks back to the last character that is no placeholder, whose row decides for the
            // whole run. With 20 rows, a run from row 18 with two characters and three spaces ends
            // on row 19 and stays; with three characters it reaches row 20 and is left out. A run
            // of placeholders alone keeps the answer of InGrid.
            for (uint32_t i = length; placeable && i-- > 0;) {
                if (static_cast<char16_t>(LoadLe16(units + 2 * i)) != kPlaceholder) {
                    placeable = uint64_t { firstRow } + i < static_cast<uint64_t>(m_record.rows);
                    break;
                }
            }
            for (uint32_t i = 0; i < length; ++i) {
                char16_t unit = static_cast<char16_t>(LoadLe16(units + 2 * i));
                if (unit == kPlaceholder)
                    continue;
                // A run that cannot be shown still uses its running numbers,
                // so that the search hits of the rest of the page stay on
                // their characters.
                ++*counter;
                if (!placeable)
                    continue;
                const int32_t row = static_cast<int32_t>(firstRow + i);
                // Reached only for a placeable run, which has a kind and lies in the grid. Runs
                // that are left out therefore take no cell from later ones.
                if (!TakeCell(static_cast<int32_t>(column), row, *kind)) {
                    ++m_record.skippedChars;
                    continue;
                }
                PageTextChar c;
                c.row = row;
                c.character = unit == kMissingCharacter ? kMissingCharacterShown : unit;
                // The counter is already raised, so the first character of a series with base 40
                // gets 41.
                c.runningNumber = base + *counter;
                out.chars.push_back(c);
            }
            if (!placeable) {
                ++m_record.skippedRuns;
                continue;
            }
            out.kind = *kind;
            // Kept even without characters, as when the run is empty or all its cells were taken.
            m_record.runs.push_back(std::move(out));
        }
        return PageTextStatus::Ok;
    }

    PageTextStatus ReadGlyphs(const uint8_t* p, size_t size)
    {
        size_t at = 0;
        while (at < size) {
            if (size - at < kGlyphHeaderBytes)
                return PageTextStatus::EntryPastBlock;
            const uint8_t* entry = p + at;
            const uint16_t firstColumn = LoadLe16(entry);
            const uint16_t rowA = LoadLe16(entry + 2);
            const uint16_t lastColumn = LoadLe16(entry + 4);
            const uint16_t rowB = LoadLe16(entry + 6);
            const uint16_t cellPart = LoadLe16(entry + 8);
            const uint32_t imageBytes = LoadLe32(entry + 12);
            if (imageBytes > size - at - kGlyphHeaderBytes)
                return PageTextStatus::EntryPastBlock;
            const uint8_t* image = entry + kGlyphHeaderBytes;
            at += kGlyphHeaderBytes + imageBytes;

            // Tested before the cells and the picture, so an entry beyond the limit counts as
            // dropped even when it is also bad, and is not decoded. Skipped glyphs are not in the
            // list and use up none of the 100.
            if (m_record.glyphs.size() >= kMaxPageGlyphs) {
                ++m_record.droppedGlyphs;
                continue;
            }
            const uint16_t top = std::min(rowA, rowB);
            const uint16_t bottom = std::max(rowA, rowB);
            // The two rows may come in either order, the columns may not. Testing the larger
            // column and row is enough, as the smaller ones then lie inside too.
            if (lastColumn < firstColumn || !InGrid(lastColumn, bottom)) {
                ++m_record.skippedGlyphs;
                continue;
            }
            PageTextGlyph glyph;
            if (!glyph.picture.Parse(image, imageBytes)) {
                ++m_record.skippedGlyphs;
                continue;
            }
            // Column 0 is the rightmost, so the higher number is the left edge: an entry for
            // columns 1 to 3 starts at 3 and ends at 1.
            glyph.startColumn = lastColumn;
            glyph.startRow = top;
            glyph.endColumn = firstColumn;
            glyph.endRow = bottom;
            glyph.cellPart = cellPart;
            // A part other than 1 or 2 counts as a whole picture.
            glyph.kind = cellPart == 1 ? PageGlyphKind::LeftHalf
                : cellPart == 2        ? PageGlyphKind::RightHalf
                                       : PageGlyphKind::Whole;
            m_record.glyphs.push_back(std::move(glyph));
        }
        return PageTextStatus::Ok;
    }

    // Marks the cell as holding a character of this class; false when it
    // already holds one.
    bool TakeCell(int32_t column, int32_t row, PageCharKind kind)
    {
        const uint8_t bit = kind == PageCharKind::Main ? 1 : kind == PageCharKind::SmallLeft ? 2 : 4;
        // Cells are stored column by column: with 20 rows, column 2 and row 5 give index 45. The
        // caller must have checked both against the grid.
        uint8_t& cell = m_occupied[static_cast<size_t>(column) * static_cast<size_t>(m_record.rows) + static_cast<size_t>(row)];
        if (cell & bit)
            return false;
        cell |= bit;
        return true;
    }

    PageTextRecord& m_record;
    std::vector<uint8_t> m_occupied; // per cell, one bit per class
    // Both counts run across blocks and include characters that were not placed.
    int32_t m_mainCount = 0;
    int32_t m_smallCount = 0;
};

} // namespace

PageTextStatus ReadPageTextRecord(const uint8_t* bytes, size_t count, PageTextRecord& record)
{
    // Cleared before the first return, so a record used before keeps nothing of its old page.
    record = PageTextRecord {};
    if (!bytes || count < kPageTextHeaderBytes)
        return PageTextStatus::WrongSize;
    record.header = ReadHeader(bytes);
    const PageTextHeader& h = record.header;
    PageTextStatus status = CheckHeader(h, count);
    if (status != PageTextStatus::Ok)
        return status;

    // The whole word is compared, so 0x0A02 is a column layout with a raised frame.
    record.pictureLayout = h.layoutWord == kPictureLayoutWord;
    record.columns = record.pictureLayout ? 1 : h.columns;
    record.rows = record.pictureLayout ? 1 : h.rows;
    record.stripAtLeft = !record.pictureLayout && (h.sideWord & 3) != 0;
    // Compared before the cast, so 0xFFFFFFFF gives the plain frame, not row -1.
    if ((h.layoutWord & kRaisedFrameBit) && h.raisedTopRow < static_cast<uint32_t>(record.rows))
        record.raisedTopRow = static_cast<int32_t>(h.raisedTopRow);
    record.mainBase = static_cast<int32_t>(h.mainBase >> 16);
    record.smallBase = static_cast<int32_t>(h.smallBase >> 16);

    status = RecordReader(record).ReadBlocks(bytes, count);
    if (status != PageTextStatus::Ok) {
        // The header is carried over the reset; the grid fields derived from it go back to their
        // defaults.
        PageTextHeader header = record.header;
        record = PageTextRecord {};
        record.header = header;
    }
    return status;
}

const char* PageTextStatusText(PageTextStatus status)
{
    // The texts spell out 32, 50 and 100 and have to change together with the constants.
    switch (status) {
    case PageTextStatus::Ok: return "read";
    case PageTextStatus::WrongSize: return "the byte count is not the block bytes plus 32";
    case PageTextStatus::NoBlocks: return "the record has no blocks";
    case PageTextStatus::TooManyColumns: return "more than 50 columns";
    case PageTextStatus::TooManyRows: return "more than 100 rows";
    case PageTextStatus::NoColumns: return "no columns";
    case PageTextStatus::NoRows: return "no rows";
    case PageTextStatus::BlockPastEnd: return "a block runs past the end of the record";
    case PageTextStatus::EntryPastBlock: return "a run or glyph entry runs past the end of its block";
    }
    return "unknown";
}
