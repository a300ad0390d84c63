/*
 * Forwards each step to a parser fixed to the print style, and passes it the settings holding the
 * book name when it draws.
 */
#include "reader/print/page_composer.h"

#include "platform/gdi/gdi_constants.h"

CPageComposer::CPageComposer(std::u16string_view bookName)
{
    m_settings.SetBookName(bookName);
}

void CPageComposer::SetRectangle(const plat::Rect& rect)
{
    m_page.SetRectangle(rect);
}

bool CPageComposer::Compose(const uint8_t* record, size_t count)
{
    return m_page.Parse(record, count);
}

void CPageComposer::Draw(plat::DC& dc, const plat::Rect& rect)
{
    // Transparent mode keeps text output from filling the box behind each character.
    dc.SetBkMode(plat::TRANSPARENT);
    m_page.Draw(dc, rect, m_settings);
}
