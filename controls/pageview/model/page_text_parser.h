// Turns a plain page-text record into the drawable page: the grid set up
// from the record's header, the character list with cells, classes, running
// numbers and search-hit marks, and the glyph pictures. The text page view
// and the note markers work through it, and so does the print composer in
// its print style.
#pragma once

#include "controls/pageview/model/page_char_list.h"
#include "controls/pageview/model/page_glyph_list.h"
#include "controls/pageview/model/page_grid.h"
#include "controls/pageview/model/page_style.h"

#include "search/reply_codec.h"

#include "platform/gdi/dc.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class CPageRenderSettings;

// What a point on the page holds.
struct PageCellInfo {
    char16_t character = 0;
    int32_t cell = 0; // column x 256 + row
    PageCharKind kind = PageCharKind::Main;
};

class CPageTextParser {
public:
    explicit CPageTextParser(PageStyle style = PageStyle::Screen);

    CPageTextParser(const CPageTextParser&) = delete;
    CPageTextParser& operator=(const CPageTextParser&) = delete;

    // The area of the fitted rendering.
    void SetRectangle(const plat::Rect& rect);

    // The hit ranges of the next page, copied, and the hit word: its upper
    // 16 bits count the ranges (at most ranges.size() are used), its lower
    // 16 bits are 1 for ranges in main-text numbers, 0 for small-text
    // numbers; any other value marks nothing.
    void SetHits(std::span<const HitRange> ranges, uint32_t hitWord);

    // Replaces the page. Whatever the outcome, the previous page's
    // characters, pictures and grid are gone; false for a record the
    // reader refuses.
    bool Parse(const uint8_t* bytes, size_t count);
    bool HasPage() const { return m_hasPage; }

    // Frame and strip, characters, then pictures, laid out over rect.
    // Nothing without a page.
    void Draw(plat::DC& dc, const plat::Rect& rect, const CPageRenderSettings& settings);

    // The character under a point; nothing when the point is in no cell or
    // the cell is empty.
    std::optional<PageCellInfo> CellInfo(plat::Point point) const;
    // The character of the cell under a point, and the one it held before a
    // correction; 0 when there is none.
    char16_t Character(plat::Point point) const;
    char16_t CharacterBeforeCorrection(plat::Point point) const;

    // A correction: the cell's character becomes `character` (the first
    // character it held is kept) and is drawn at once, black on red.
    // Nothing for an empty cell.
    void ReplaceCharacter(plat::DC& dc, int32_t row, int32_t column, bool leftHalf, char16_t character,
        const CPageRenderSettings& settings);

    // Selects the characters from the cell nearest to the right-hand point
    // to the cell nearest to the other one, in reading order.
    void SelectBetween(plat::Point p1, plat::Point p2);
    // Selects every character: the corners are taken in reading order,
    // top right to bottom left.
    void SelectAll();

    CPageGrid& Grid() { return m_grid; }
    const CPageGrid& Grid() const { return m_grid; }
    CPageCharList& Chars() { return m_chars; }
    const CPageCharList& Chars() const { return m_chars; }
    const CPageGlyphList& Glyphs() const { return m_glyphs; }

private:
    bool IsHit(bool main, int32_t runningNumber);
    const CPageCharItem* ItemAt(plat::Point point) const;

    CPageGrid m_grid;
    CPageCharList m_chars;
    CPageGlyphList m_glyphs;
    bool m_hasPage = false;

    std::vector<HitRange> m_ranges;
    std::optional<bool> m_hitsCountMain; // nothing: no series is counted
    size_t m_currentRange = 0;
};
