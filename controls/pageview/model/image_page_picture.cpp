/*
 * Decodes a page once and stretches it into prepared surfaces, so that each later draw is a plain
 * copy. Setup has to come before LoadImage, because rendering fills just those surfaces that exist
 * by then; a later Setup leaves both views white until the next load. Colours are read from the
 * settings at draw time, so a changed pattern needs no new rendering.
 */
#include "controls/pageview/model/image_page_picture.h"

#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/scoped_dc_state.h"

#include "common/tiff_image.h"
#include "platform/gdi/gdi_constants.h"

#include <algorithm>

CImagePagePicture::CImagePagePicture(const CPageRenderSettings& settings)
    : m_settings(settings)
{
}

bool CImagePagePicture::Setup(const plat::Rect& client)
{
    m_client = { 0, 0, client.Width(), client.Height() };
    const bool fitted = m_fitted.MakeMonochrome(m_client.Width(), m_client.Height());
    const bool magnified
        = m_magnified.MakeMonochrome(kMagnification * m_client.Width(), kMagnification * m_client.Height());
    Blank();
    return fitted && magnified;
}

bool CImagePagePicture::LoadImage(const uint8_t* data, size_t count)
{
    m_page.Release();
    m_imageWidth = 0;
    m_imageHeight = 0;
    CTiffImage image;
    // The chain stops at the first failure, so no bitmap is made from data that did not parse.
    // CreateBitmap gets the size fields to fill before Hold can fail, which is why the failure
    // branch zeroes them again.
    if (!data || !image.ParseSubstitutedCopy(data, count) || !m_page.Hold(image.CreateBitmap(&m_imageWidth, &m_imageHeight))) {
        m_page.Release();
        m_imageWidth = 0;
        m_imageHeight = 0;
        Blank();
        return false;
    }
    Render();
    return true;
}

void CImagePagePicture::Blank()
{
    // White paper: shown as the page background.
    for (const PageSurface* surface : { &m_fitted, &m_magnified }) {
        if (*surface)
            surface->DC()->FillRect(surface->Bounds(), plat::Brush::Stock(plat::WHITE_BRUSH));
    }
}

void CImagePagePicture::Render()
{
    for (const PageSurface* surface : { &m_magnified, &m_fitted }) {
        if (!*surface)
            continue;
        plat::DC& dc = *surface->DC();
        ScopedDcState state(dc);
        // This mode drops surplus rows and columns instead of combining them: halving 1600 columns
        // to 800 leaves out every second one.
        dc.SetStretchBltMode(plat::COLORONCOLOR);
        const plat::Size size = surface->Size();
        dc.StretchBlt(0, 0, size.cx, size.cy, m_page.DC(), 0, 0, m_imageWidth, m_imageHeight, plat::SRCCOPY);
    }
}

bool CImagePagePicture::ShowsOwnSize(int displayMode) const
{
    // Both comparisons are strict: a 1600 x 600 image in an 800 x 600 client stays fitted.
    return displayMode == 1 && m_page && m_client.Width() < m_imageWidth && m_client.Height() < m_imageHeight;
}

plat::Size CImagePagePicture::ScrollLimit() const
{
    return { std::max(m_imageWidth - m_client.Width(), 0), std::max(m_imageHeight - m_client.Height(), 0) };
}

void CImagePagePicture::Draw(plat::DC& dc, const plat::Rect& rect, int displayMode, plat::Point scroll) const
{
    ScopedDcState state(dc);
    // Copying one-bit pixels to a colour target turns set bits into the target's background colour
    // and clear bits into its text colour, so both are set before either copy.
    dc.SetBkColor(m_settings.PictureBackground());
    dc.SetTextColor(m_settings.PictureForeground());
    if (ShowsOwnSize(displayMode)) {
        // The scroll position is used as given; the caller keeps it within ScrollLimit.
        dc.BitBlt(rect.left, rect.top, m_client.Width(), m_client.Height(), m_page.DC(), scroll.x, scroll.y,
            plat::SRCCOPY);
    } else if (m_fitted) {
        dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), m_fitted.DC(), 0, 0, plat::SRCCOPY);
    }
}
