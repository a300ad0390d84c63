/*
 * Draws a label's text without filling any ground. SetText stores the text and raises a flag; the
 * next OnPaint draws it and, while the flag is up, also invalidates the parent's area beneath.
 */
#include "common/transparent_label.h"

#include "common/label_ellipsis.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_tree.h"

#include <algorithm>

const plat::MessageMap& CTransparentLabel::GetMessageMap() const
{
    static const plat::MessageMap map(&plat::CStatic::GetMessageMap(), {
        plat::on::Paint(&CTransparentLabel::OnPaint),
    });
    return map;
}

void CTransparentLabel::SetText(std::u16string_view text)
{
    // A text of 600 units keeps its first 499.
    m_text.assign(text.substr(0, std::min(text.size(), kLabelMaxText)));
    if (m_hWnd)
        Invalidate(false);
    m_repaintParent = true;
}

void CTransparentLabel::OnPaint()
{
    plat::CPaintDC dc(m_hWnd);
    if (!dc)
        return;
    dc->SetBkMode(plat::TRANSPARENT);
    plat::Rect client;
    GetClientRect(&client);
    const EllipsisFit fit
        = FitWithEllipsis(m_text, client.Width(), [&dc](std::u16string_view prefix) { return dc->GetTextExtent(prefix); });
    // One request for each text change. If every paint of the label invalidated the parent, the
    // two could keep repainting each other.
    if (m_repaintParent) {
        if (plat::HWND parent = plat::GetParent(m_hWnd)) {
            plat::Rect underLabel = client;
            plat::MapWindowPoints(m_hWnd, parent, &underLabel);
            plat::InvalidateRect(parent, &underLabel, false);
        }
    }
    // A text 16 high in a label 24 high starts at 4.
    dc->TextOut(0, (client.Height() - fit.textHeight) / 2, fit.shown);
    m_repaintParent = false;
}
