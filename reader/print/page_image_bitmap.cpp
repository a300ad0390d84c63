#include "reader/print/page_image_bitmap.h"

#include "controls/pageview/model/scoped_dc_state.h"

#include "common/tiff_image.h"
#include "platform/gdi/gdi_constants.h"

bool CPageImageBitmap::Load(const uint8_t* data, size_t count)
{
    m_bitmap.DeleteObject();
    m_width = 0;
    m_height = 0;
    CTiffImage image;
    if (!data || !image.ParseSubstitutedCopy(data, count))
        return false;
    m_bitmap = image.CreateBitmap(&m_width, &m_height);
    return HasImage();
}

void CPageImageBitmap::Draw(plat::DC& dc, const plat::Rect& rect) const
{
    if (!m_bitmap || rect.IsEmpty())
        return;
    ScopedDcState state(dc);
    // The image's 1 bits are paper and take the background colour, its 0
    // bits ink and take the text colour: copied as they are, ink prints
    // black on white.
    dc.SetBkColor(plat::RGB(255, 255, 255));
    dc.SetTextColor(plat::RGB(0, 0, 0));
    std::unique_ptr<plat::DC> source = plat::DC::CreateCompatibleDC(&dc);
    source->SelectObject(m_bitmap);
    dc.StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), source.get(), 0, 0, m_width, m_height,
        plat::SRCCOPY);
}
