/*
 * Turns a planned page into the bytes of its page-text record. On a text page the items are
 * gathered into runs in reading order, and each picture item also yields a drawn, Group 4
 * compressed glyph over its cell; header, runs and glyphs then go to the writer together. A cover
 * takes a shorter way, as one rendered picture on a grid of a single cell. A picture that cannot
 * be drawn or compressed ends the build with a message and no record.
 */
#include "tools/collection/page_record.h"

#include "controls/pageview/model/page_text_record.h"
#include "tools/collection/page_canvas.h"
#include "tools/collection/page_image.h"
#include "tools/fixtures/page_text_record_writer.h"
#include "tools/fixtures/tiff_writer.h"

namespace {

// Cell parts of a glyph entry.
constexpr uint16_t kWholeCells = 0;
constexpr uint16_t kLeftHalves = 1;
constexpr uint16_t kRightHalves = 2;

uint32_t RunFlags(CellKind kind)
{
    switch (kind) {
    case CellKind::SmallRight:
        return kRunSmallText | kRunRightHalf;
    case CellKind::SmallLeft:
        return kRunSmallText | kRunLeftHalf;
    case CellKind::Main:
        break;
    }
    return kRunMainText;
}

uint16_t CellPart(CellKind kind)
{
    switch (kind) {
    case CellKind::SmallRight:
        return kRightHalves;
    case CellKind::SmallLeft:
        return kLeftHalves;
    case CellKind::Main:
        break;
    }
    return kWholeCells;
}

// An empty result from the writer counts as failure and is turned into a message here.
std::optional<std::vector<uint8_t>> Picture(const BilevelImage& image, std::string& error)
{
    std::vector<uint8_t> tiff = WriteGroup4Tiff(image);
    if (tiff.empty()) {
        error = "libtiff cannot write a Group 4 picture";
        return std::nullopt;
    }
    return tiff;
}

std::optional<std::vector<uint8_t>> CoverRecord(const CollectionDescription& description, const BookDescription& book,
                                                const PageFont& font, std::string& error)
{
    std::optional<BilevelImage> cover = RenderCover(description, book, font, kCoverPictureWidth, kCoverPictureHeight, error);
    // When the cover was not drawn, error already holds RenderCover's message and is left as it
    // is.
    std::optional<std::vector<uint8_t>> tiff = cover ? Picture(*cover, error) : std::nullopt;
    if (!tiff)
        return std::nullopt;
    RecordHeaderFields header;
    header.layoutWord = kPictureLayoutWord;
    header.columns = 1;
    header.rows = 1;
    // The picture runs from cell (0, 0) to cell (0, 0), which is the whole of a 1 by 1 grid.
    return PageTextRecordWriter(header).AddGlyphs({ { 0, 0, 0, 0, kWholeCells, std::move(*tiff) } }).Build();
}

} // namespace

std::optional<std::vector<uint8_t>> BuildPageRecord(const CollectionDescription& description, const CollectionPlan& plan,
                                                    const PlannedPage& page, const PageFont& font, std::string& error)
{
    if (page.kind == PageKind::Cover)
        return CoverRecord(description, *plan.Book(page.book).description, font, error);

    std::vector<RecordRun> runs;
    std::vector<RecordGlyph> glyphs;
    for (const PlacedItem& item : page.items) {
        uint32_t flags = RunFlags(item.kind);
        auto column = static_cast<uint32_t>(item.column);
        auto row = static_cast<uint32_t>(item.row);
        // An item joins the last run only if it has the same column and flags and sits in the row
        // right after it. Every item adds one char16_t, so the text length equals the rows
        // covered: a run from row 0 with three units goes on at row 3. The left half of a note
        // starts a new run, as its flags differ.
        bool continues = !runs.empty() && runs.back().column == column && runs.back().runFlags == flags
            && runs.back().firstRow + runs.back().text.size() == row;
        if (!continues)
            runs.push_back({ column, row, flags, {} });
        // A space holds the place of a picture or an empty cell, so that the characters after it
        // keep their rows.
        bool placeholder = item.picture || item.character == kBlankCell;
        runs.back().text.push_back(placeholder ? u' ' : static_cast<char16_t>(item.character));
        if (!item.picture)
            continue;
        BilevelImage image(kGlyphPictureSize, kGlyphPictureSize);
        PageCanvas canvas(image, font, description);
        std::optional<std::vector<uint8_t>> tiff;
        if (canvas.Character({ 0, 0, kGlyphPictureSize, kGlyphPictureSize }, item.character, true))
            tiff = Picture(image, error);
        else
            error = canvas.Error();
        if (!tiff)
            return std::nullopt;
        // Start and end are the same cell, since each picture covers one item.
        auto column16 = static_cast<uint16_t>(item.column);
        auto row16 = static_cast<uint16_t>(item.row);
        glyphs.push_back({ column16, row16, column16, row16, CellPart(item.kind), std::move(*tiff) });
    }

    RecordHeaderFields header;
    header.columns = static_cast<uint16_t>(page.columns);
    header.rows = static_cast<uint16_t>(page.rows);
    header.sideWord = page.Side() == kSideA ? kStripLeftSideWord : kStripRightSideWord;
    // The base sits in the upper 16 bits of its header word.
    header.mainBase = page.mainBase << 16;
    header.smallBase = page.smallBase << 16;
    PageTextRecordWriter writer(header);
    writer.AddRuns(runs);
    if (!glyphs.empty())
        writer.AddGlyphs(glyphs);
    return writer.Build();
}
