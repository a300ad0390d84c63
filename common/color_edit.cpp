/*
 * Keeps colour and brush in step, so that the reflected colour message gets one answer for the
 * text's background and the empty area.
 */
#include "common/color_edit.h"

#include "platform/ui/message_map.h"

void CColorEdit::SetBackgroundColor(plat::COLORREF colour)
{
    m_background = colour;
    m_brush = plat::Brush::CreateSolidBrush(colour);
    // Without a window there is nothing to repaint.
    if (m_hWnd)
        Invalidate(true);
}

const plat::MessageMap& CColorEdit::GetMessageMap() const
{
    static const plat::MessageMap map(&plat::CEdit::GetMessageMap(), {
        plat::on::CtlColorReflect(&CColorEdit::OnCtlColor),
    });
    return map;
}

const plat::Brush* CColorEdit::OnCtlColor(plat::DC* dc, plat::UINT)
{
    dc->SetTextColor(m_text);
    dc->SetBkColor(m_background);
    return &m_brush;
}
