// What the text page view shows, without its window: the parsed page
// rendered once at the client's size (the fitted view, display mode 0) and
// once three times as large (the magnified view, display mode 1, shown a
// client-sized part at a time), so that painting, scrolling and the lens
// only copy pixels.
#pragma once

#include "controls/pageview/model/page_surface.h"
#include "controls/pageview/model/page_text_parser.h"

#include "search/reply_codec.h"

#include "platform/gdi/dc.h"

#include <cstddef>
#include <cstdint>
#include <span>

class CPageRenderSettings;

class CTextPagePicture {
public:
    // The settings are the control's and must outlive the picture.
    explicit CTextPagePicture(const CPageRenderSettings& settings);

    // Makes both surfaces for a client rectangle (its origin is taken as
    // 0, 0), in the format of `reference` (the window's device context).
    bool Setup(const plat::Rect& client, const plat::DC* reference);

    void SetHits(std::span<const HitRange> ranges, uint32_t hitWord) { m_parser.SetHits(ranges, hitWord); }

    // Parses the plain page-text record and renders both views. False for a
    // record the reader refuses: the surfaces keep the previous picture.
    bool LoadText(const uint8_t* bytes, size_t count);
    // Renders both views again (after a change of colours, font or book
    // name); the grid is left laid out over the client.
    void Render();

    // Display mode 1: the client-sized part of the magnified view at
    // `scroll`; otherwise the fitted view.
    void Draw(plat::DC& dc, const plat::Rect& rect, int displayMode, plat::Point scroll) const;

    // How far the magnified view scrolls: twice the client on each axis.
    plat::Size ScrollLimit() const;

    const plat::Rect& Client() const { return m_client; }
    plat::Rect MagnifiedRect() const;
    CPageTextParser& Parser() { return m_parser; }
    const CPageTextParser& Parser() const { return m_parser; }
    // The renderings, the sources of the lens.
    plat::DC* FittedSurface() const { return m_fitted.DC(); }
    plat::DC* MagnifiedSurface() const { return m_magnified.DC(); }

private:
    void RenderInto(const PageSurface& surface, const plat::Rect& rect);

    const CPageRenderSettings& m_settings;
    CPageTextParser m_parser { PageStyle::Screen };
    plat::Rect m_client;
    PageSurface m_fitted;
    PageSurface m_magnified;
};
