// The note markers drawn over a page: bookmarks as a small picture at a
// point, punctuation marks as a coloured sign in a character cell, and
// character corrections as the corrected character on red. The layer keeps
// its own copies of the page's notes in the order they came, draws them and
// finds the one under a point.
//
// A note's kind word (DatumItem::Type) holds the kind in its low 16 bits
// and, for a punctuation mark, the mark's index in the upper 16. Its
// position (DatumItem::Position) is, by kind:
//   bookmark     y << 16 | x in page units (0 .. 400 across the client,
//                0 .. 600 down it, whatever the window's size)
//   punctuation  column << 8 | row
//   correction   (column << 8 | left-half flag 0x80 | row) << 16 | the
//                corrected character
#pragma once

#include "controls/pageview/model/page_font_cache.h"

#include "notes/datum_records.h"

#include "platform/gdi/dc.h"
#include "platform/ui/resource_module.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CPageRenderSettings;
class CPageTextParser;

enum class DatumKind : uint16_t { Bookmark = 2, Punctuation = 3, Correction = 4 };

// Page units across and down the client.
inline constexpr int kPageUnitsWide = 400;
inline constexpr int kPageUnitsHigh = 600;

// The bookmark picture and its mask among the control module's bitmaps.
inline constexpr int kBookmarkPictureId = 203;
inline constexpr int kBookmarkMaskId = 204;

// Placing new markers stops at this many; notes the host adds still join.
inline constexpr size_t kMaxPlacedMarkers = 60;

// The colour of punctuation marks.
inline constexpr plat::COLORREF kPunctuationColour = plat::RGB(250, 250, 100);

class CDatumLayer {
public:
    CDatumLayer() = default;
    CDatumLayer(const CDatumLayer&) = delete;
    CDatumLayer& operator=(const CDatumLayer&) = delete;

    // Keeps the window rectangle, whose size turns page units into pixels,
    // and loads the bookmark picture and mask from the module's bitmaps. A
    // missing picture or mask leaves bookmarks undrawn.
    void Setup(const plat::Rect& windowRect, const plat::ResourceModule& resources);
    // The text page, for looking up cells and drawing corrections; null on
    // image pages. Both must outlive the layer or be replaced.
    void SetTextPage(CPageTextParser* parser, const CPageRenderSettings* settings);

    // Replaces the markers with copies of `count` items; null keeps none.
    void Load(const DatumItem* items, size_t count);
    // Whether a click may place one more marker.
    bool CanAdd() const { return m_items.size() < kMaxPlacedMarkers; }
    // Appends a copy and draws it at once.
    void AddAndDraw(plat::DC& dc, const DatumItem& item);
    // Every marker in list order; on image pages bookmarks only. `rect` is
    // the area of dc being painted: bookmarks are kept inside it.
    void Draw(plat::DC& dc, const plat::Rect& rect, bool imagePage);
    // The id of the first marker in list order under the point: (px, py) in
    // page units, (clientX, clientY) in client pixels. On image pages
    // punctuation marks and corrections are passed over.
    std::optional<int32_t> HitTest(int px, int py, int clientX, int clientY, bool imagePage) const;
    // Lets go of the pictures and their device contexts (window destroyed).
    void Release();

    const CPageTextParser* TextPage() const { return m_parser; }
    const std::vector<DatumItem>& Items() const { return m_items; }
    plat::Size BookmarkSize() const { return m_pictureSize; }

private:
    void DrawOne(plat::DC& dc, const plat::Rect& rect, const DatumItem& item, bool imagePage);
    void DrawBookmark(plat::DC& dc, const plat::Rect& rect, uint32_t position) const;
    void DrawPunctuation(plat::DC& dc, uint32_t index, uint32_t position);
    void DrawCorrection(plat::DC& dc, uint32_t position);
    bool HasTextPage() const;
    bool Matches(const DatumItem& item, int px, int py, plat::Point client, bool imagePage) const;

    std::vector<DatumItem> m_items;
    plat::Rect m_window;
    std::unique_ptr<plat::DC> m_pictureDc;
    std::unique_ptr<plat::DC> m_maskDc;
    plat::Size m_pictureSize;
    CPageTextParser* m_parser = nullptr;
    const CPageRenderSettings* m_settings = nullptr;
    PageFontCache m_fonts; // of the punctuation marks
};
