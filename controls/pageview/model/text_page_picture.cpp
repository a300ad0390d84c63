/*
 * Turns a parsed page into two ready pictures and answers painting by copying from them. The
 * surfaces must be made by Setup before a load, since rendering skips a missing one. A successful
 * parse leads straight to rendering, and both passes share one parser, whose grid takes the
 * rectangle of the pass drawn last.
 */
#include "controls/pageview/model/text_page_picture.h"

#include "controls/pageview/model/page_render_settings.h"

#include "platform/gdi/gdi_constants.h"

CTextPagePicture::CTextPagePicture(const CPageRenderSettings& settings)
    : m_settings(settings)
{
}

bool CTextPagePicture::Setup(const plat::Rect& client, const plat::DC* reference)
{
    m_client = { 0, 0, client.Width(), client.Height() };
    m_parser.SetRectangle(m_client);
    const plat::Rect big = MagnifiedRect();
    // Both results are taken before they are combined, so a failure of the first surface does not
    // skip making the second.
    const bool fitted = m_fitted.MakeColour(reference, m_client.Width(), m_client.Height());
    const bool magnified = m_magnified.MakeColour(reference, big.Width(), big.Height());
    return fitted && magnified;
}

plat::Rect CTextPagePicture::MagnifiedRect() const
{
    return { 0, 0, kMagnification * m_client.Width(), kMagnification * m_client.Height() };
}

plat::Size CTextPagePicture::ScrollLimit() const
{
    // For a 400 x 300 client the magnified view is 1200 x 900, so its last full part starts at
    // 800, 600.
    return { (kMagnification - 1) * m_client.Width(), (kMagnification - 1) * m_client.Height() };
}

bool CTextPagePicture::LoadText(const uint8_t* bytes, size_t count)
{
    if (!m_parser.Parse(bytes, count))
        return false;
    Render();
    return true;
}

void CTextPagePicture::RenderInto(const PageSurface& surface, const plat::Rect& rect)
{
    if (!surface)
        return;
    surface.DC()->FillRect(surface.Bounds(), plat::Brush::CreateSolidBrush(m_settings.PageBackground()));
    m_parser.Draw(*surface.DC(), rect, m_settings);
}

void CTextPagePicture::Render()
{
    // The fitted view last, so that the grid stays laid out over the
    // client for the look-ups of points.
    RenderInto(m_magnified, MagnifiedRect());
    RenderInto(m_fitted, m_client);
    // Needed when the fitted surface is missing: RenderInto then returns before the parser lays
    // out its grid.
    m_parser.Grid().SetRectangle(m_client);
}

void CTextPagePicture::Draw(plat::DC& dc, const plat::Rect& rect, int displayMode, plat::Point scroll) const
{
    if (displayMode == 1) {
        if (m_magnified)
            dc.BitBlt(rect.left, rect.top, m_client.Width(), m_client.Height(), m_magnified.DC(), scroll.x, scroll.y,
                plat::SRCCOPY);
    } else if (m_fitted) {
        dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), m_fitted.DC(), 0, 0, plat::SRCCOPY);
    }
}
