/*
 * Relays window messages to the CQvroPage the window refers to and keeps no state beyond that
 * reference. The message map picks a handler, which drops the arguments the control does not take
 * and calls into m_page. Creation gives the control its size before a paint or mouse message can
 * reach it, and destruction of the window ends in m_page.OnDestroy.
 */
#include "controls/pageview/control/qvro_page_window.h"

#include "controls/pageview/control/folioc_ids.h"
#include "controls/pageview/control/qvro_page.h"

#include "platform/ui/paint_dc.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"

namespace {

constexpr char16_t kClassName[] = u"QvroPageWindow";

// CS_DBLCLKS makes Windows send double-click messages; without it the second press would arrive as
// another OnLButtonDown.
const plat::BuiltInWindowClass kWindowClass({ plat::CS_DBLCLKS, nullptr, nullptr, plat::Brush(), kClassName });

} // namespace

CQvroPageWindow::~CQvroPageWindow()
{
    // Not left to the base destructor: by then the virtual GetMessageMap would resolve to the base
    // class, and OnDestroy would not reach the control.
    DestroyWindow();
}

bool CQvroPageWindow::Create(plat::HWND parent, const plat::Rect& rect)
{
    return CreateEx(0, kClassName, u"", plat::WS_CHILD | plat::WS_VISIBLE, rect, parent, 0);
}

const plat::MessageMap& CQvroPageWindow::GetMessageMap() const
{
    using W = CQvroPageWindow;
    // Built on the first call and shared by all instances, since it holds member pointers and no
    // object. Messages not listed go on to the base map.
    static const plat::MessageMap map(&plat::CWnd::GetMessageMap(), {
        plat::on::Create(&W::OnCreate),
        plat::on::Destroy(&W::OnDestroy),
        plat::on::Paint(&W::OnPaint),
        plat::on::EraseBkgnd(&W::OnEraseBkgnd),
        plat::on::RButtonDown(&W::OnRButtonDown),
        plat::on::Message(plat::WM_DRAWITEM, &W::OnDrawItem),
        plat::on::Message(plat::WM_MEASUREITEM, &W::OnMeasureItem),
        plat::on::Command(folioc::kCommandSelectAll, &W::OnSelectAll),
        plat::on::Command(folioc::kCommandUnselect, &W::OnUnselect),
        plat::on::Command(folioc::kCommandCopy, &W::OnCopy),
        plat::on::Command(folioc::kCommandWordPad, &W::OnWordPad),
        plat::on::KillFocus(&W::OnKillFocus),
        plat::on::MouseMove(&W::OnMouseMove),
        plat::on::LButtonDown(&W::OnLButtonDown),
        plat::on::LButtonUp(&W::OnLButtonUp),
        plat::on::LButtonDblClk(&W::OnLButtonDblClk),
    });
    return map;
}

int CQvroPageWindow::OnCreate(plat::CREATESTRUCT* cs)
{
    // Starts at 0, 0 because the control works in client coordinates: a window at (10, 20) of 800
    // x 600 passes { 0, 0, 800, 600 }.
    m_page.OnCreate({ 0, 0, cs->cx, cs->cy });
    return 0;
}

void CQvroPageWindow::OnDestroy()
{
    m_page.OnDestroy();
}

void CQvroPageWindow::OnPaint()
{
    plat::CPaintDC dc(m_hWnd);
    if (!dc)
        return;
    plat::Rect client;
    GetClientRect(&client);
    m_page.OnDraw(*dc, client);
}

bool CQvroPageWindow::OnEraseBkgnd(plat::DC*)
{
    // With no erase, pixels that OnDraw leaves uncovered keep their old content.
    return false;
}

void CQvroPageWindow::OnRButtonDown(plat::UINT, plat::Point)
{
}

plat::LRESULT CQvroPageWindow::OnDrawItem(plat::WPARAM id, plat::LPARAM item)
{
    if (m_page.OnMenuDrawItem(int(id), plat::LParamToPtr<plat::DRAWITEMSTRUCT>(item)))
        return 1;
    return Default();
}

plat::LRESULT CQvroPageWindow::OnMeasureItem(plat::WPARAM id, plat::LPARAM item)
{
    if (m_page.OnMenuMeasureItem(int(id), plat::LParamToPtr<plat::MEASUREITEMSTRUCT>(item)))
        return 1;
    return Default();
}

void CQvroPageWindow::OnSelectAll()
{
    // Command handlers get no id, so each one names its own.
    m_page.OnCommand(folioc::kCommandSelectAll);
}

void CQvroPageWindow::OnUnselect()
{
    m_page.OnCommand(folioc::kCommandUnselect);
}

void CQvroPageWindow::OnCopy()
{
    m_page.OnCommand(folioc::kCommandCopy);
}

void CQvroPageWindow::OnWordPad()
{
    m_page.OnCommand(folioc::kCommandWordPad);
}

void CQvroPageWindow::OnKillFocus(plat::HWND)
{
    m_page.OnKillFocus();
}

void CQvroPageWindow::OnMouseMove(plat::UINT keys, plat::Point point)
{
    m_page.OnMouseMove(keys, point);
}

void CQvroPageWindow::OnLButtonDown(plat::UINT, plat::Point point)
{
    m_page.OnLButtonDown(point);
}

void CQvroPageWindow::OnLButtonUp(plat::UINT, plat::Point point)
{
    m_page.OnLButtonUp(point);
}

void CQvroPageWindow::OnLButtonDblClk(plat::UINT, plat::Point point)
{
    m_page.OnLButtonDblClk(point);
}
