/*
 * Holds the window-side state of a derived view and applies the shared steps to it. A view calls
 * Attach first, then passes its renderings to SetLensSources, and after that sends its mouse input
 * to TrackLens, ToggleLens and DragScroll. The lens is drawn only in action 2, while m_lensShown
 * remembers whether a double click has hidden it.
 */
#include "controls/pageview/view/page_view_common.h"

#include "controls/pageview/view/view_popup.h"

#include "controls/pageview/popup/bitmap_popup_menu.h"

#include "controls/pageview/model/magnifier_lens.h"
#include "controls/pageview/model/page_render_settings.h"

#include "platform/ui/paint.h"
#include "platform/ui/window_geometry.h"

#include <memory>

CPageViewCommon::CPageViewCommon(const CPageRenderSettings& settings, LensColours lensColours)
    : m_settings(settings)
    , m_lensColours(lensColours)
{
}

plat::Rect CPageViewCommon::Attach(plat::HWND window, CBitmapPopupMenu* menu, plat::HMENU popup, CMagnifierLens* lens)
{
    m_window = window;
    m_menu = menu;
    m_popup = popup;
    m_lens = lens;
    m_displayMode = 0;
    m_action = 0;
    m_dragging = false;
    m_lensShown = false;
    m_scroll.Reset();
    plat::Rect client;
    if (window)
        plat::GetClientRect(window, &client);
    return client;
}

void CPageViewCommon::SetLensSources(const plat::DC* fitted, const plat::DC* magnified)
{
    if (m_lens)
        m_lens->SetSources(fitted, magnified);
}

plat::HMENU CPageViewCommon::PopupMenu() const
{
    return m_menu && m_menu->Menu() ? m_menu->Menu() : m_popup;
}

void CPageViewCommon::OpenEditMenu(plat::Point at) const
{
    OpenViewPopup(m_window, PopupMenu(), at);
}

void CPageViewCommon::ChangeDisplayMode(int mode)
{
    m_displayMode = mode;
    m_dragging = false;
    // A grab kept from the old mode would make the first move in the new one scroll by the
    // distance from that old point.
    m_scroll.Release();
}

void CPageViewCommon::ChangeAction(int action)
{
    m_action = action;
    // Other actions leave the flag alone, since the lens steps test for action 2 themselves.
    if (action == 2)
        m_lensShown = true;
}

void CPageViewCommon::DrawLens(plat::DC& dc, plat::Point point) const
{
    // Callers must have checked m_lens, which is used here without a test.
    if (m_lensColours == LensColours::PictureColours)
        m_lens->DrawWithColours(dc, point, m_settings.PictureBackground(), m_settings.PictureForeground());
    else
        m_lens->Draw(dc, point);
}

void CPageViewCommon::DrawShownLens(plat::DC& dc) const
{
    if (m_action == 2 && m_lensShown && m_lens)
        DrawLens(dc, m_lastLensPoint);
}

void CPageViewCommon::TrackLens(plat::Point point)
{
    if (m_action != 2 || !m_lens)
        return;
    if (m_lensShown) {
        if (std::unique_ptr<plat::DC> dc = plat::GetDC(m_window))
            DrawLens(*dc, point);
    } else {
        m_lens->Move(point);
    }
    // Recorded for a hidden lens too, so DrawShownLens uses the latest pointer position.
    m_lastLensPoint = point;
}

bool CPageViewCommon::ToggleLens(plat::Point point, bool fitted)
{
    if (m_action != 2 || !fitted)
        return false;
    if (m_lensShown) {
        // The lens pixels stay on the window until the caller paints it.
        m_lensShown = false;
        return true;
    }
    m_lensShown = true;
    // Set before drawing, so the next paint shows the lens here even when no device context is
    // available now.
    m_lastLensPoint = point;
    if (m_lens) {
        if (std::unique_ptr<plat::DC> dc = plat::GetDC(m_window))
            DrawLens(*dc, point);
    }
    return false;
}

bool CPageViewCommon::DragScroll(plat::Point point, bool leftButton, plat::Size limit)
{
    if (!leftButton) {
        m_scroll.Release();
        return false;
    }
    return m_scroll.Drag(point, limit);
}
