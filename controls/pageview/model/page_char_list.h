// The characters of a page with their cells, size classes, running numbers
// and marks, kept in reading order: columns from right to left, top to
// bottom in a column, and the two halves of small double-column text read
// right half first, block by block. It answers which character stands in a
// cell, marks selections, gives the selected text and draws the characters.
#pragma once

#include "controls/pageview/model/page_font_cache.h"
#include "controls/pageview/model/page_grid.h"
#include "controls/pageview/model/page_text_record.h"

#include "platform/gdi/dc.h"

#include <cstdint>
#include <string>
#include <vector>

class CPageRenderSettings;

inline constexpr uint32_t kCharSelected = 1;
inline constexpr uint32_t kCharHit = 4;
inline constexpr uint32_t kCharCorrected = 8;

// The end row of a small character with no main text below it.
inline constexpr int32_t kNoEndRow = 10000;

struct CPageCharItem {
    int32_t column = 0;
    int32_t row = 0;
    char16_t character = 0;
    char16_t characterBeforeCorrection = 0; // 0 until a correction replaces the character
    PageCharKind kind = PageCharKind::Main;
    // Small text: the row of the nearest main character at or below it in
    // the same column, kNoEndRow when there is none.
    int32_t endRow = 0;
    int32_t runningNumber = 0;
    uint32_t flags = 0;

    bool IsMain() const { return kind == PageCharKind::Main; }
};

// Whether item a comes before item b in reading order.
bool PrecedesInReading(const CPageCharItem& a, const CPageCharItem& b);

class CPageCharList {
public:
    explicit CPageCharList(const CPageGrid& grid);

    void Add(int32_t row, int32_t column, PageCharKind kind, char16_t character, int32_t runningNumber, bool hit);
    // Sets the end rows and sorts: in reading order on screen; in print
    // every main character first, each class in reading order.
    void Finish();
    void Clear();

    void ClearSelection();
    bool AnySelected() const;
    // Marks with `flags` the items from (row1, column1) to (row2, column2)
    // in reading order; column1 is the right one.
    void SelectRange(int32_t row1, int32_t column1, int32_t row2, int32_t column2, uint32_t flags, bool clearFirst);

    // The first item in list order in that cell: main text, or small text
    // of the left half (leftHalf) or of the right half.
    CPageCharItem* FindAt(int32_t row, int32_t column, bool leftHalf);
    const CPageCharItem* FindAt(int32_t row, int32_t column, bool leftHalf) const;

    // The selected characters in list order, small text between U+FF08 and
    // U+FF09; empty when nothing is selected.
    std::u16string SelectedText() const;

    // Main text, then small text, each in the font height of its class.
    void DrawAll(plat::DC& dc, const CPageRenderSettings& settings) const;
    // One item alone, as its state asks (a correction just made).
    void DrawOne(plat::DC& dc, const CPageCharItem& item, const CPageRenderSettings& settings) const;

    const std::vector<CPageCharItem>& Items() const { return m_items; }
    size_t FirstSmall() const { return m_firstSmall; }
    bool HasMain() const { return m_hasMain; }
    bool HasSmall() const { return m_hasSmall; }

private:
    plat::Font ClassFont(bool main, const CPageRenderSettings& settings) const;
    void DrawItem(plat::DC& dc, const CPageCharItem& item, const CPageRenderSettings& settings) const;

    const CPageGrid& m_grid;
    std::vector<CPageCharItem> m_items;
    size_t m_firstSmall = 0;
    bool m_hasMain = false;
    bool m_hasSmall = false;
    mutable PageFontCache m_fonts;
};
