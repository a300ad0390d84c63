// dump-record IN: reads a plain page-text record with the system's reader
// and prints its header, grid, text runs and glyph pictures, and what the
// reader left out.
#include "tools/inspect/command.h"

#include "common/file_bytes.h"
#include "controls/pageview/model/page_text_record.h"
#include "platform/text/utf_conversion.h"

#include <cstdio>
#include <string>

namespace {

// Records come off the wire bounded by the page-text decoder; this is far
// above any page.
constexpr std::uintmax_t kMaxRecordFileBytes = 64u << 20;

// There is no default label, so a compiler can warn when an enumerator is added without a text; a
// value outside the enumeration ends at the "?" below.
const char* KindText(PageCharKind kind)
{
    switch (kind) {
    case PageCharKind::Main: return "main text";
    case PageCharKind::SmallLeft: return "small text, left half";
    case PageCharKind::SmallRight: return "small text, right half";
    }
    return "?";
}

const char* GlyphKindText(PageGlyphKind kind)
{
    switch (kind) {
    case PageGlyphKind::Whole: return "whole cells";
    case PageGlyphKind::LeftHalf: return "left halves";
    case PageGlyphKind::RightHalf: return "right halves";
    }
    return "?";
}

// Packed words are shown raw in hexadecimal and plain counts in decimal; the decoded values are
// printed separately once the record is accepted.
void PrintHeader(const PageTextHeader& h)
{
    std::printf("header: layoutWord 0x%08X, blockBytes %u, columns %u, rows %u, raisedTopRow %u, sideWord 0x%08X,"
                " mainBase 0x%08X, smallBase 0x%08X\n",
                h.layoutWord, h.blockBytes, h.columns, h.rows, h.raisedTopRow, h.sideWord, h.mainBase, h.smallBase);
}

int RunDumpRecord(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: qvro-inspect dump-record IN\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(args[0], kMaxRecordFileBytes, bytes)) {
        std::fprintf(stderr, "dump-record: cannot read %s\n", args[0].c_str());
        return 1;
    }
    PageTextRecord record;
    PageTextStatus status = ReadPageTextRecord(bytes.data(), bytes.size(), record);
    // Printed before the status is checked, so that a refused record still shows the fields that
    // may explain the refusal. The size test keeps a file shorter than a header from printing
    // fields that it does not hold.
    if (bytes.size() >= kPageTextHeaderBytes)
        PrintHeader(record.header);
    if (status != PageTextStatus::Ok) {
        std::fprintf(stderr, "dump-record: %s: record refused: %s\n", args[0].c_str(), PageTextStatusText(status));
        return 1;
    }

    // A picture layout has no column grid, so its column and row counts are left out here.
    if (record.pictureLayout)
        std::printf("grid: picture layout, one cell\n");
    else
        std::printf("grid: column layout, %d columns x %d rows, strip at the %s, raised top row %d\n", record.columns,
                    record.rows, record.stripAtLeft ? "left" : "right", record.raisedTopRow);
    // The bases are the numbers before the first character: a header word of 40 << 16 makes the
    // first main character number 41.
    std::printf("running numbers: main after %d, small after %d\n", record.mainBase, record.smallBase);

    for (size_t i = 0; i < record.runs.size(); ++i) {
        const PageTextRun& run = record.runs[i];
        std::printf("run %zu: column %d, first row %d, flags 0x%X, %s, %zu characters\n", i, run.column, run.firstRow,
                    run.runFlags, KindText(run.kind), run.chars.size());
        // Each character carries its own row, because a space in a run uses up a row but is not
        // listed: "甲 乙" from row 6 gives rows 6 and 8, numbered 41 and 42.
        for (const PageTextChar& c : run.chars) {
            // A character is a single UTF-16 unit, so a view of length 1 over the field is enough
            // for the conversion.
            std::string text = plat::Utf16ToUtf8(std::u16string_view(&c.character, 1));
            std::printf("  row %3d  #%-6d %s (U+%04X)\n", c.row, c.runningNumber, text.c_str(),
                        static_cast<unsigned>(c.character));
        }
    }
    for (size_t i = 0; i < record.glyphs.size(); ++i) {
        const PageTextGlyph& g = record.glyphs[i];
        // The start column can be the higher one, as in a glyph from column 2 to column 1.
        std::printf("glyph %zu: from column %d row %d to column %d row %d, %s, picture %d x %d (compression %u)\n", i,
                    g.startColumn, g.startRow, g.endColumn, g.endRow, GlyphKindText(g.kind), g.picture.Width(),
                    g.picture.Height(), g.picture.Tags().compression);
    }
    // Parts left out do not make the command fail; the exit code stays 0 and these counts report
    // them.
    std::printf("left out: %d runs, %d characters in occupied cells, %d glyphs skipped, %d glyphs beyond %zu dropped, "
                "%d blocks of unknown type\n",
                record.skippedRuns, record.skippedChars, record.skippedGlyphs, record.droppedGlyphs, kMaxPageGlyphs,
                record.skippedBlocks);
    return 0;
}

// The constructor enters this object's address in the command table, so it must have static
// storage and exist before main looks the name up.
InspectCommand s_command { "dump-record", "IN", RunDumpRecord };

} // namespace
