/*
 * Draws and erases a rectangle by inverting its outline, with m_shown recording whether the window
 * carries it. To move a visible band, call Hide, Set and Show in that order, because Set forgets
 * the old outline.
 */
#include "controls/pageview/view/rubber_band.h"

#include "platform/gdi/gdi_constants.h"

#include <algorithm>

void CRubberBand::Set(plat::Point start, plat::Point end)
{
    m_start = start;
    m_end = end;
    m_shown = false;
}

plat::Rect CRubberBand::Area() const
{
    return { std::min(m_start.x, m_end.x), std::min(m_start.y, m_end.y), std::max(m_start.x, m_end.x),
        std::max(m_start.y, m_end.y) };
}

void CRubberBand::Show(plat::DC& dc)
{
    if (m_shown)
        return;
    Invert(dc);
    m_shown = true;
}

void CRubberBand::Hide(plat::DC& dc)
{
    if (!m_shown)
        return;
    Invert(dc);
    m_shown = false;
}

void CRubberBand::Repaint(plat::DC& dc) const
{
    if (m_shown)
        Invert(dc);
}

void CRubberBand::Invert(plat::DC& dc) const
{
    const plat::Rect area = Area();
    // An empty band draws nothing but can still count as shown, so Show and Hide stay paired.
    if (area.IsEmpty())
        return;
    const plat::Pen pen = dc.SelectObject(plat::Pen::Stock(plat::BLACK_PEN));
    // Rectangle also fills its inside with the current brush; the null brush leaves those pixels
    // alone.
    const plat::Brush brush = dc.SelectObject(plat::Brush::Stock(plat::NULL_BRUSH));
    const int mode = dc.SetROP2(plat::R2_NOTXORPEN);
    dc.Rectangle(area.left, area.top, area.right, area.bottom);
    dc.SetROP2(mode);
    dc.SelectObject(brush);
    dc.SelectObject(pen);
}
