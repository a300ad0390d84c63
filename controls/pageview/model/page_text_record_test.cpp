/*
 * Tests the record reader on records built in memory. Two tables do most of the work: one lists
 * records that must be refused and the status each must give, the other lists records that must be
 * read, with the characters and glyphs they must yield. Placed and Glyphs turn a page into short
 * strings, so that it compares in one step. Faults are made by patching or cutting the bytes of a
 * built record, after which Resized puts the size field right where the size is not the fault
 * under test. The remaining tests cover the grid settings, the byte positions of the fields and
 * the decoded pictures.
 */
#include "controls/pageview/model/page_text_record.h"

#include "tools/fixtures/page_text_record_writer.h"
#include "tools/fixtures/tiff_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// The flags are repeated here as plain numbers, so a changed constant in the reader's header makes
// tests fail instead of changing both sides at once.
constexpr uint32_t kMain = 3;
constexpr uint32_t kSmallLeft = 1 | 0x10;
constexpr uint32_t kSmallRight = 1 | 0x20;
constexpr uint32_t kSmall = 1; // half from the run before

// Every placed character as "column:row kind U+XXXX #number".
std::vector<std::string> Placed(const PageTextRecord& record)
{
    std::vector<std::string> out;
    for (const PageTextRun& run : record.runs) {
        for (const PageTextChar& c : run.chars) {
            const char* kind = run.kind == PageCharKind::Main ? "M" : run.kind == PageCharKind::SmallLeft ? "L" : "R";
            // Three numbers of at most 11 characters each, four hex digits and the separators fit
            // with room to spare.
            char text[64];
            std::snprintf(text, sizeof text, "%d:%d %s U+%04X #%d", run.column, c.row, kind,
                          static_cast<unsigned>(c.character), c.runningNumber);
            out.push_back(text);
        }
    }
    return out;
}

// Every kept glyph as "startColumn:startRow-endColumn:endRow kind".
std::vector<std::string> Glyphs(const PageTextRecord& record)
{
    std::vector<std::string> out;
    for (const PageTextGlyph& g : record.glyphs) {
        char text[64];
        std::snprintf(text, sizeof text, "%d:%d-%d:%d k%d", g.startColumn, g.startRow, g.endColumn, g.endRow,
                      static_cast<int>(g.kind));
        out.push_back(text);
    }
    return out;
}

// Row 5 gets 0 bits from x 2 up to, but not including, x 20.
std::vector<uint8_t> Picture()
{
    BilevelImage image(24, 24);
    image.FillRun(5, 2, 20, false);
    return WriteGroup4Tiff(image);
}

// The arguments follow the order of the stored entry: Glyph(1, 7, 3, 4) covers columns 1 to 3 and
// rows 4 to 7.
RecordGlyph Glyph(uint16_t firstColumn, uint16_t rowA, uint16_t lastColumn, uint16_t rowB, uint16_t part = 0)
{
    return { firstColumn, rowA, lastColumn, rowB, part, Picture() };
}

// Sets the grid size alone; cases that need other header fields change them on the result.
RecordHeaderFields Grid(uint16_t columns, uint16_t rows)
{
    RecordHeaderFields h;
    h.columns = columns;
    h.rows = rows;
    return h;
}

// Little-endian, as the reader loads it. The four bytes from at on must already exist.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// blockBytes set to match the bytes, after a block was changed by hand.
std::vector<uint8_t> Resized(std::vector<uint8_t> bytes)
{
    Put32(bytes, 4, static_cast<uint32_t>(bytes.size() - 32));
    return bytes;
}

// The base of several refusal cases, 60 bytes long: the header of 32, the block header of 8 with
// its length at byte 36, and a run of 16 bytes plus two characters. Patches at bytes 4 and 36 rely
// on this layout.
std::vector<uint8_t> OneRun()
{
    return PageTextRecordWriter(Grid(10, 20)).AddRuns({ { 0, 0, kMain, u"甲乙" } }).Build();
}

// ---------------------------------------------------------------------------

struct Refusal {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    PageTextStatus status;
};

TEST(PageTextRecord, WhatRefusesTheWholeRecord)
{
    // The expected status names the check that must catch the fault, so a record refused for
    // another reason also fails the test. AddRuns({}) adds a block without entries where a header
    // fault is tested; with no block at all, NoBlocks would come first.
    const Refusal cases[] = {
        { "shorter than a header", [] { return std::vector<uint8_t>(31, 0); }, PageTextStatus::WrongSize },
        { "a byte more than blockBytes says", [] { auto r = OneRun(); r.push_back(0); return r; }, PageTextStatus::WrongSize },
        { "a byte less than blockBytes says", [] { auto r = OneRun(); r.pop_back(); return r; }, PageTextStatus::WrongSize },
        { "blockBytes near 4 GiB", [] { auto r = OneRun(); Put32(r, 4, 0xFFFFFFF0); return r; }, PageTextStatus::WrongSize },
        { "empty block area", [] { return PageTextRecordWriter(Grid(10, 20)).Build(); }, PageTextStatus::NoBlocks },
        { "51 columns", [] { return PageTextRecordWriter(Grid(51, 20)).AddRuns({}).Build(); }, PageTextStatus::TooManyColumns },
        { "101 rows", [] { return PageTextRecordWriter(Grid(10, 101)).AddRuns({}).Build(); }, PageTextStatus::TooManyRows },
        { "0 columns", [] { return PageTextRecordWriter(Grid(0, 20)).AddRuns({}).Build(); }, PageTextStatus::NoColumns },
        { "0 rows", [] { return PageTextRecordWriter(Grid(10, 0)).AddRuns({}).Build(); }, PageTextStatus::NoRows },
        { "picture layout with 51 columns",
          [] {
              // This layout ignores the header's grid and uses one cell, yet a stored count of 51
              // is refused, because the upper limits are tested before the layout is looked at.
              RecordHeaderFields h = Grid(51, 1);
              h.layoutWord = kPictureLayoutWord;
              return PageTextRecordWriter(h).AddGlyphs({ Glyph(0, 0, 0, 0) }).Build();
          },
          PageTextStatus::TooManyColumns },
        { "block header cut short",
          [] { auto r = OneRun(); r.insert(r.end(), { 1, 0, 0, 0 }); return Resized(r); }, PageTextStatus::BlockPastEnd },
        { "block longer than the record",
          [] { auto r = OneRun(); Put32(r, 36, 21); return r; }, PageTextStatus::BlockPastEnd },
        { "block length near 4 GiB",
          [] { auto r = OneRun(); Put32(r, 36, 0xFFFFFFFF); return r; }, PageTextStatus::BlockPastEnd },
        { "unknown block longer than the record",
          [] {
              // The block holds three bytes and its length field now says 4. An unknown type is
              // stepped over only after its length has been checked.
              auto r = PageTextRecordWriter(Grid(10, 20)).AddBlock(7, { 1, 2, 3 }).Build();
              Put32(r, 36, 4);
              return r;
          },
          PageTextStatus::BlockPastEnd },
        { "run header cut short in its block",
          [] { return PageTextRecordWriter(Grid(10, 20)).AddBlock(1, std::vector<uint8_t>(15, 0)).Build(); },
          PageTextStatus::EntryPastBlock },
        { "run characters past its block",
          [] {
              // The block itself fits the record, but with 19 bytes it is one short of the 20 that
              // the run header and two characters need.
              auto payload = EncodeRecordRun({ 0, 0, kMain, u"甲乙" });
              payload.pop_back();
              return PageTextRecordWriter(Grid(10, 20)).AddBlock(1, payload).Build();
          },
          PageTextStatus::EntryPastBlock },
        { "run count near 4 G",
          [] {
              // Byte 8 of a run holds its character count. Twice 0xFFFFFFFF needs 33 bits, so the
              // reader has to compute the size in 64.
              auto payload = EncodeRecordRun({ 0, 0, kMain, u"甲乙" });
              Put32(payload, 8, 0xFFFFFFFF);
              return PageTextRecordWriter(Grid(10, 20)).AddBlock(1, payload).Build();
          },
          PageTextStatus::EntryPastBlock },
        { "glyph header cut short in its block",
          [] { return PageTextRecordWriter(Grid(10, 20)).AddBlock(2, std::vector<uint8_t>(12, 0)).Build(); },
          PageTextStatus::EntryPastBlock },
        { "glyph picture past its block",
          [] {
              // The entry's length field still counts the byte that was removed.
              auto payload = EncodeRecordGlyph(Glyph(0, 0, 0, 0));
              payload.pop_back();
              return PageTextRecordWriter(Grid(10, 20)).AddBlock(2, payload).Build();
          },
          PageTextStatus::EntryPastBlock },
        { "glyph length near 4 GiB",
          [] {
              // Byte 12 of a glyph entry holds the picture length. Adding the 16 header bytes to
              // 0xFFFFFFF8 in 32 bits would wrap to 8 and seem to fit, which is why the reader
              // subtracts from what remains.
              auto payload = EncodeRecordGlyph(Glyph(0, 0, 0, 0));
              Put32(payload, 12, 0xFFFFFFF8);
              return PageTextRecordWriter(Grid(10, 20)).AddBlock(2, payload).Build();
          },
          PageTextStatus::EntryPastBlock },
        { "a bad block after good ones",
          [] {
              // The run and the glyph have been read by the time the three-byte block fails, so
              // this shows that a late failure also throws away what was collected.
              return PageTextRecordWriter(Grid(10, 20))
                  .AddRuns({ { 0, 0, kMain, u"甲" } })
                  .AddGlyphs({ Glyph(0, 0, 0, 0) })
                  .AddBlock(1, std::vector<uint8_t>(3, 0))
                  .Build();
          },
          PageTextStatus::EntryPastBlock },
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = c.make();
        PageTextRecord record;
        record.runs.resize(1); // what a refusal must clear
        EXPECT_EQ(ReadPageTextRecord(bytes.data(), bytes.size(), record), c.status);
        EXPECT_TRUE(record.runs.empty());
        EXPECT_TRUE(record.glyphs.empty());
    }
}

// ---------------------------------------------------------------------------

struct Reading {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    // What Placed must return: runs in record order, each with its characters from the top down.
    std::vector<std::string> chars;
    std::vector<std::string> glyphs;
    // Further checks on what the strings do not show, such as the counts of skipped items; null
    // when there are none.
    std::function<void(const PageTextRecord&)> more = nullptr;
};

TEST(PageTextRecord, WhatIsReadAndWhatIsSkipped)
{
    // The number after # is the base plus the place in the series. Characters that are left out
    // may still use a place, so the gaps are part of what is expected.
    const Reading cases[] = {
        { "placeholder keeps its row and uses no number",
          [] {
              // The base is 40, so the first two characters get 41 and 42 on rows 6 and 7. The
              // space takes up row 8 without a number, and the next character stands on row 9 with
              // 43.
              RecordHeaderFields h = Grid(10, 20);
              h.mainBase = 40u << 16 | 0xFFFF; // the lower half is not read
              return PageTextRecordWriter(h).AddRuns({ { 2, 6, kMain, u"甲乙 丙丁" } }).Build();
          },
          { "2:6 M U+7532 #41", "2:7 M U+4E59 #42", "2:9 M U+4E19 #43", "2:10 M U+4E01 #44" },
          {} },
        { "main and small text are numbered apart, halves carried within a block",
          [] {
              // Main text counts on from 100 and small text from 7. 丙 has no half bit and takes
              // the right half from 乙; 戊 takes the left half from 丁. Both halves share one series,
              // 8 to 11, and main text goes on with 102 after them.
              RecordHeaderFields h = Grid(10, 20);
              h.mainBase = 100u << 16;
              h.smallBase = 7u << 16;
              return PageTextRecordWriter(h)
                  .AddRuns({ { 0, 0, kMain, u"甲" },
                             { 0, 1, kSmallRight, u"乙" },
                             { 0, 2, kSmall, u"丙" },
                             { 0, 2, kSmallLeft, u"丁" },
                             { 0, 3, kSmall, u"戊" },
                             { 1, 0, kMain, u"己" } })
                  .Build();
          },
          { "0:0 M U+7532 #101", "0:1 R U+4E59 #8", "0:2 R U+4E19 #9", "0:2 L U+4E01 #10", "0:3 L U+620A #11",
            "1:0 M U+5DF1 #102" },
          {} },
        { "both half bits: the left half wins",
          [] { return PageTextRecordWriter(Grid(10, 20)).AddRuns({ { 0, 0, 1 | 0x30, u"甲" } }).Build(); },
          { "0:0 L U+7532 #1" },
          {} },
        { "a small run without a half at the start of a block is skipped, its numbers used",
          [] {
              // A half is carried only within its block. 乙 opens the second block without one, so
              // it is left out although the block before ended on a left half. It uses number 2,
              // and 丙 gets 3.
              return PageTextRecordWriter(Grid(10, 20))
                  .AddRuns({ { 0, 0, kSmallLeft, u"甲" } })
                  .AddRuns({ { 0, 1, kSmall, u"乙" }, { 0, 2, kSmallRight, u"丙" } })
                  .Build();
          },
          { "0:0 L U+7532 #1", "0:2 R U+4E19 #3" },
          {},
          [](const PageTextRecord& r) { EXPECT_EQ(r.skippedRuns, 1); } },
        { "missing character shown as a white square",
          [] { return PageTextRecordWriter(Grid(10, 20)).AddRuns({ { 0, 0, kMain, u"\uFF1F甲" } }).Build(); },
          { "0:0 M U+25A1 #1", "0:1 M U+7532 #2" },
          {} },
        { "unknown run flags are skipped and use no number",
          [] {
              // 0x13 & 0xF0 is 0x10, a half bit with no text class. The third run still has 3 in
              // its low four bits, so the extra bit 0x40 does not matter and it is read as main
              // text. Its number is 1, as the two runs before it used none.
              return PageTextRecordWriter(Grid(10, 20))
                  .AddRuns({ { 0, 0, 2, u"甲" }, { 0, 1, 0x13 & 0xF0, u"乙" }, { 0, 2, kMain | 0x40, u"丙" } })
                  .Build();
          },
          { "0:2 M U+4E19 #1" },
          {},
          [](const PageTextRecord& r) { EXPECT_EQ(r.skippedRuns, 2); } },
        { "runs outside the grid are skipped, their numbers used, the rest kept",
          [] {
              // The five runs left out use the numbers 1 to 7. The third starts on row 18 and its
              // last character would fall on row 20, so the whole run goes, including the two
              // characters that would fit. 辛 in the last cell of the grid gets 8.
              return PageTextRecordWriter(Grid(10, 20))
                  .AddRuns({ { 10, 0, kMain, u"甲" },
                             { 0, 20, kMain, u"乙" },
                             { 1, 18, kMain, u"丙丁戊" },
                             { 0xFFFFFFFF, 0, kMain, u"己" },
                             { 2, 0xFFFFFFFF, kMain, u"庚" },
                             { 9, 19, kMain, u"辛" } })
                  .Build();
          },
          { "9:19 M U+8F9B #8" },
          {},
          [](const PageTextRecord& r) { EXPECT_EQ(r.skippedRuns, 5); } },
        { "placeholders past the last row do not push a run out",
          [] { return PageTextRecordWriter(Grid(10, 20)).AddRuns({ { 0, 18, kMain, u"甲乙   " } }).Build(); },
          { "0:18 M U+7532 #1", "0:19 M U+4E59 #2" },
          {} },
        { "a second character of a class in a cell is left out, its number used; other classes share the cell",
          [] {
              // 丙 finds row 1 taken by 乙 and is left out with number 3, but the rest of its run
              // stays: 丁 stands on row 2 with 4. 戊 and 己 share the cell as left and right half,
              // and 庚 is a second left half, which makes two skipped characters.
              return PageTextRecordWriter(Grid(10, 20))
                  .AddRuns({ { 0, 0, kMain, u"甲乙" },
                             { 0, 1, kMain, u"丙丁" },
                             { 0, 1, kSmallLeft, u"戊" },
                             { 0, 1, kSmallRight, u"己" },
                             { 0, 1, kSmallLeft, u"庚" } })
                  .Build();
          },
          { "0:0 M U+7532 #1", "0:1 M U+4E59 #2", "0:2 M U+4E01 #4", "0:1 L U+620A #1", "0:1 R U+5DF1 #2" },
          {},
          [](const PageTextRecord& r) { EXPECT_EQ(r.skippedChars, 2); } },
        { "a run pushed out by its last row takes no cell from the runs after it",
          [] {
              // The first run would reach row 20 and is left out whole, using numbers 1 to 3. 丁
              // can then take row 18 with number 4; had the first run marked its cells, 丁 would
              // have been skipped.
              return PageTextRecordWriter(Grid(10, 20))
                  .AddRuns({ { 0, 18, kMain, u"甲乙丙" }, { 0, 18, kMain, u"丁" } })
                  .Build();
          },
          { "0:18 M U+4E01 #4" },
          {},
          [](const PageTextRecord& r) {
              EXPECT_EQ(r.skippedRuns, 1);
              EXPECT_EQ(r.skippedChars, 0);
          } },
        { "50 columns and 100 rows are accepted",
          [] { return PageTextRecordWriter(Grid(50, 100)).AddRuns({ { 49, 99, kMain, u"甲" } }).Build(); },
          { "49:99 M U+7532 #1" },
          {} },
        { "a block of type 7 between two run blocks is skipped",
          [] {
              // The payload begins like the header of a run block 99 bytes long. A reader that
              // stepped into the unknown block instead of over it would refuse the record.
              return PageTextRecordWriter(Grid(10, 20))
                  .AddRuns({ { 0, 0, kMain, u"甲" } })
                  .AddBlock(7, { 1, 0, 0, 0, 99, 0, 0, 0, 5 })
                  .AddRuns({ { 1, 0, kMain, u"乙" } })
                  .Build();
          },
          { "0:0 M U+7532 #1", "1:0 M U+4E59 #2" },
          {},
          [](const PageTextRecord& r) { EXPECT_EQ(r.skippedBlocks, 1); } },
        { "empty blocks and a run of no characters",
          [] {
              // A block of length 0 is valid and yields nothing. The run without characters is
              // kept as a run, which Placed cannot show, so the checks below look at it directly.
              return PageTextRecordWriter(Grid(10, 20)).AddRuns({}).AddGlyphs({}).AddRuns({ { 3, 5, kMain, u"" } }).Build();
          },
          {},
          {},
          [](const PageTextRecord& r) {
              ASSERT_EQ(r.runs.size(), 1u);
              EXPECT_EQ(r.runs[0].column, 3);
              EXPECT_EQ(r.runs[0].firstRow, 5);
          } },
        { "glyph cells, halves and swapped rows",
          [] {
              // The first entry gives its rows as 7 and 4 and comes out from row 4 to row 7. Part
              // 9 is neither half, so the last glyph is whole, k16.
              return PageTextRecordWriter(Grid(10, 20))
                  .AddGlyphs({ Glyph(1, 7, 3, 4, 0), Glyph(0, 0, 0, 0, 1), Glyph(5, 2, 5, 2, 2), Glyph(6, 9, 6, 9, 9) })
                  .Build();
          },
          {},
          { "3:4-1:7 k16", "0:0-0:0 k128", "5:2-5:2 k256", "6:9-6:9 k16" } },
        { "glyphs outside the grid or undecodable are skipped, the rest kept",
          [] {
              // Two pictures that cannot be decoded: one with its first byte changed, one with no
              // bytes at all.
              RecordGlyph broken = Glyph(2, 2, 2, 2);
              broken.picture[0] = 'X';
              RecordGlyph empty = Glyph(3, 3, 3, 3);
              empty.picture.clear();
              // Column 10 and row 20 are the first ones outside this grid, and the third glyph has
              // its first column beyond its last. With the two bad pictures that makes five
              // skipped; the glyph in the last cell and the run block after it stay.
              return PageTextRecordWriter(Grid(10, 20))
                  .AddGlyphs({ Glyph(9, 0, 10, 0), Glyph(0, 19, 0, 20), Glyph(5, 0, 4, 0), broken, empty,
                               Glyph(9, 19, 9, 19) })
                  .AddRuns({ { 0, 0, kMain, u"甲" } })
                  .Build();
          },
          { "0:0 M U+7532 #1" },
          { "9:19-9:19 k16" },
          [](const PageTextRecord& r) { EXPECT_EQ(r.skippedGlyphs, 5); } },
        { "glyphs past 100 are dropped; skipped ones do not count",
          [] {
              std::vector<RecordGlyph> glyphs;
              RecordGlyph broken = Glyph(1, 1, 1, 1);
              broken.picture.resize(8);
              // Placed ahead of the others: if a skipped glyph counted toward the limit, only 99
              // of the good ones would be kept.
              glyphs.push_back(broken);
              // Fills the grid row by row. The hundredth glyph stands at column 9, row 9, and the
              // three after it on row 10, still inside the 20 rows, so that the limit alone can
              // turn them away.
              for (int i = 0; i < 103; ++i)
                  glyphs.push_back(Glyph(static_cast<uint16_t>(i % 10), static_cast<uint16_t>(i / 10),
                                         static_cast<uint16_t>(i % 10), static_cast<uint16_t>(i / 10)));
              return PageTextRecordWriter(Grid(10, 20)).AddGlyphs(glyphs).AddRuns({ { 0, 0, kMain, u"甲" } }).Build();
          },
          { "0:0 M U+7532 #1" },
          [] {
              std::vector<std::string> kept;
              for (int i = 0; i < 100; ++i)
                  kept.push_back(std::to_string(i % 10) + ":" + std::to_string(i / 10) + "-" + std::to_string(i % 10) +
                                 ":" + std::to_string(i / 10) + " k16");
              return kept;
          }(),
          [](const PageTextRecord& r) {
              EXPECT_EQ(r.skippedGlyphs, 1);
              EXPECT_EQ(r.droppedGlyphs, 3);
          } },
        { "picture layout: one cell whatever the header says",
          [] {
              // Zero columns and rows would be refused in the column layout, but here the grid is
              // one cell in any case. The side word and the top row are set to show that they have
              // no effect. The second glyph stands at column 1, outside that cell, and is skipped.
              RecordHeaderFields h = Grid(0, 0);
              h.layoutWord = kPictureLayoutWord;
              h.sideWord = 1;
              h.raisedTopRow = 5;
              return PageTextRecordWriter(h).AddGlyphs({ Glyph(0, 0, 0, 0), Glyph(1, 0, 1, 0) }).Build();
          },
          {},
          { "0:0-0:0 k16" },
          [](const PageTextRecord& r) {
              EXPECT_TRUE(r.pictureLayout);
              EXPECT_EQ(r.columns, 1);
              EXPECT_EQ(r.rows, 1);
              EXPECT_FALSE(r.stripAtLeft);
              EXPECT_EQ(r.raisedTopRow, 0);
              EXPECT_EQ(r.skippedGlyphs, 1);
          } },
    };
    for (const Reading& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = c.make();
        PageTextRecord record;
        // Stops here on a refusal, since there would be no page to compare.
        ASSERT_EQ(ReadPageTextRecord(bytes.data(), bytes.size(), record), PageTextStatus::Ok);
        EXPECT_EQ(Placed(record), c.chars);
        EXPECT_EQ(Glyphs(record), c.glyphs);
        if (c.more)
            c.more(record);
    }
}

TEST(PageTextRecord, GridSettingsFromTheHeader)
{
    struct Case {
        uint32_t layoutWord, sideWord, raisedTopRow;
        bool stripAtLeft;
        int32_t topRow;
    };
    // With 20 rows, 19 is the last top row taken and 20 the first that falls back to the plain
    // frame. Side word 4 has neither of its two lowest bits set, so the strip is not at the left.
    const Case cases[] = {
        { 0, 0, 3, false, 0 },        // raised top row read only with bit 0x02
        { 0x02, 0, 3, false, 3 },
        { 0x0102, 4, 3, false, 3 },   // only the two lowest side bits count
        { 0x0A02, 1, 19, true, 19 },  // not the picture layout: column layout
        { 0x02, 2, 20, true, 0 },     // a top row outside the grid: plain frame
        { 0x02, 3, 0xFFFFFFFF, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.layoutWord << " " << c.sideWord << " " << c.raisedTopRow);
        RecordHeaderFields h = Grid(12, 20);
        h.layoutWord = c.layoutWord;
        h.sideWord = c.sideWord;
        h.raisedTopRow = c.raisedTopRow;
        // The empty run block keeps the record from being refused for having no blocks.
        std::vector<uint8_t> bytes = PageTextRecordWriter(h).AddRuns({}).Build();
        PageTextRecord record;
        ASSERT_EQ(ReadPageTextRecord(bytes.data(), bytes.size(), record), PageTextStatus::Ok);
        EXPECT_FALSE(record.pictureLayout);
        EXPECT_EQ(record.columns, 12);
        EXPECT_EQ(record.rows, 20);
        EXPECT_EQ(record.stripAtLeft, c.stripAtLeft);
        EXPECT_EQ(record.raisedTopRow, c.topRow);
        // The header keeps the stored value even where the derived top row falls back to 0.
        EXPECT_EQ(record.header.raisedTopRow, c.raisedTopRow);
    }
}

TEST(PageTextRecord, ReadsTheFieldsWhereTheFormatPutsThem)
{
    // Written byte by byte, independent of the fixture writer.
    std::vector<uint8_t> bytes = {
        0x02, 0, 0, 0,   0, 0, 0, 0,      // layoutWord, blockBytes (below)
        12, 0,  20, 0,   0, 0, 0, 0,      // columns, rows, reserved
        4, 0, 0, 0,      1, 0, 0, 0,      // raisedTopRow, sideWord
        0x34, 0x12, 5, 0, 0xFF, 0xFF, 2, 0, // mainBase 5 << 16, smallBase 2 << 16
        1, 0, 0, 0,      20, 0, 0, 0,     // text-run block, 20 bytes
        7, 0, 0, 0,      3, 0, 0, 0,      // column 7, first row 3
        2, 0, 0, 0,      0x21, 0, 0, 0,   // 2 characters, small text, right half
        0x32, 0x75, 0x59, 0x4E,           // 甲乙
        2, 0, 0, 0,                       // glyph block, length below
    };
    std::vector<uint8_t> picture = WriteGroup4Tiff(BilevelImage(8, 8));
    // First column 1, row 9, last column 3, row 2 and part 2, so the glyph comes out as 3:2-1:9 in
    // the right half. The reader does not look at the bytes 0xAA and 0xBB; the picture length
    // follows them at byte 12.
    std::vector<uint8_t> glyph = { 1, 0, 9, 0, 3, 0, 2, 0, 2, 0, 0xAA, 0xBB };
    for (int i = 0; i < 4; ++i)
        glyph.push_back(static_cast<uint8_t>(picture.size() >> (8 * i)));
    glyph.insert(glyph.end(), picture.begin(), picture.end());
    // Completes the glyph block header that ends the table above. The length covers the 16 bytes
    // of the entry header and the picture.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(glyph.size() >> (8 * i)));
    bytes.insert(bytes.end(), glyph.begin(), glyph.end());
    // The size field was written as 0 and can be filled in only now that the length is known.
    bytes = Resized(bytes);

    PageTextRecord record;
    ASSERT_EQ(ReadPageTextRecord(bytes.data(), bytes.size(), record), PageTextStatus::Ok);
    EXPECT_EQ(record.columns, 12);
    EXPECT_EQ(record.rows, 20);
    EXPECT_EQ(record.raisedTopRow, 4);
    EXPECT_TRUE(record.stripAtLeft);
    EXPECT_EQ(record.mainBase, 5);
    EXPECT_EQ(record.smallBase, 2);
    // The small-text base is 2, so the numbers start at 3; the 0xFFFF in the lower half of that
    // field has no effect.
    EXPECT_EQ(Placed(record), (std::vector<std::string> { "7:3 R U+7532 #3", "7:4 R U+4E59 #4" }));
    EXPECT_EQ(Glyphs(record), (std::vector<std::string> { "3:2-1:9 k256" }));
}

TEST(PageTextRecord, GlyphPicturesAreDecodedWithoutSubstitution)
{
    BilevelImage image(40, 30);
    image.FillRun(3, 5, 35, false);
    // The same image in a second encoding, uncompressed and big-endian; both must decode to the
    // same size and bits.
    std::vector<uint8_t> plain = WriteUncompressedTiff(image, { TiffByteOrder::Big, 0, 1, 1 });
    std::vector<uint8_t> bytes = PageTextRecordWriter(Grid(4, 4))
                                     .AddGlyphs({ { 0, 0, 1, 1, 0, WriteGroup4Tiff(image) }, { 2, 2, 2, 2, 0, plain } })
                                     .Build();
    PageTextRecord record;
    ASSERT_EQ(ReadPageTextRecord(bytes.data(), bytes.size(), record), PageTextStatus::Ok);
    ASSERT_EQ(record.glyphs.size(), 2u);
    for (const PageTextGlyph& glyph : record.glyphs) {
        const CTiffImage& picture = glyph.picture;
        ASSERT_EQ(picture.Width(), 40);
        ASSERT_EQ(picture.Height(), 30);
        // Looks at the pixels on both sides of each end of the run: 5 is its first 0 bit and 34
        // its last, so a shift by one pixel would show.
        EXPECT_EQ(picture.Bit(4, 3), 1);
        EXPECT_EQ(picture.Bit(5, 3), 0);
        EXPECT_EQ(picture.Bit(34, 3), 0);
        EXPECT_EQ(picture.Bit(35, 3), 1);
    }
}

} // namespace
