// What the image page view shows, without its window: the scanned page
// decoded from its substituted TIFF, stretched once over the client (the
// fitted view) and once over three times the client (the lens source), and
// shown either fitted or, in display mode 1 when it is larger than the
// client both ways, at its own size at a scroll position. Black ink takes
// the pattern's text colour, white paper the page background.
#pragma once

#include "controls/pageview/model/page_surface.h"

#include "platform/gdi/dc.h"

#include <cstddef>
#include <cstdint>

class CPageRenderSettings;

class CImagePagePicture {
public:
    // The settings are the control's and must outlive the picture.
    explicit CImagePagePicture(const CPageRenderSettings& settings);

    // Makes the monochrome fitted and magnified surfaces for a client
    // rectangle (its origin is taken as 0, 0).
    bool Setup(const plat::Rect& client);

    // Decodes the page image from a copy of the host's data, which stays
    // as it was, so the same data loads again. False, leaving no page and
    // blank views, when it does not parse.
    bool LoadImage(const uint8_t* data, size_t count);
    bool HasImage() const { return static_cast<bool>(m_page); }
    plat::Size ImageSize() const { return { m_imageWidth, m_imageHeight }; }

    // Display mode 1 shows the page at its own size only when the client is
    // smaller than the image in both width and height.
    bool ShowsOwnSize(int displayMode) const;
    // How far the own-size view scrolls: image minus client, at least 0.
    plat::Size ScrollLimit() const;

    void Draw(plat::DC& dc, const plat::Rect& rect, int displayMode, plat::Point scroll) const;

    const plat::Rect& Client() const { return m_client; }
    plat::DC* FittedSurface() const { return m_fitted.DC(); }
    plat::DC* MagnifiedSurface() const { return m_magnified.DC(); }

private:
    void Render();
    void Blank();

    const CPageRenderSettings& m_settings;
    plat::Rect m_client;
    PageSurface m_page;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    PageSurface m_fitted;
    PageSurface m_magnified;
};
