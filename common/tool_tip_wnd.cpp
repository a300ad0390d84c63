/*
 * Shows a delayed text popup for rectangles of an owner window. Create comes first, because
 * RelayEvent does nothing without a window; AddTool then fills the list that RelayEvent searches
 * on mouse moves. RelayEvent picks the tool and starts the timer, OnTimer decides whether a tick
 * shows or hides, ShowTip measures and places the window, and OnPaint draws the text. They share
 * m_current, the tool being visited, and m_state, which tells whether this visit's tip is still
 * due.
 */
#include "common/tool_tip_wnd.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_tree.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include <algorithm>

namespace {

constexpr plat::UINT_PTR kTipTimer = 1;
constexpr char16_t kTipClassName[] = u"QvroToolTipWnd";

// The class is registered once and kept for the process's lifetime.
bool RegisterTipClass()
{
    // The result is cached, failure included, so a failed registration is not tried again.
    static const bool registered = [] {
        plat::WNDCLASS wc;
        wc.lpszClassName = kTipClassName;
        return plat::RegisterClass(wc);
    }();
    return registered;
}

std::u16string Cut(std::u16string_view text)
{
    return std::u16string(text.substr(0, std::min(text.size(), kToolTipMaxText)));
}

} // namespace

// With text 16 high, a tool bottom of 100 and the pointer at y 80, the gap is 20, so the tip spans
// 102 to 124. On a 600-high screen with the pointer at 590 and the tool bottom at 595, 597 to 619
// would not fit, so it spans 548 to 570. Both branches keep the height at text plus 6 and the
// width at text plus 10.
plat::Rect PlaceToolTip(const plat::Rect& tool, plat::Point cursor, plat::Size text, plat::Size screen)
{
    plat::Rect tip;
    tip.top = tool.bottom - cursor.y < 30 ? tool.bottom + 2 : cursor.y + 20;
    tip.bottom = tip.top + text.cy + 6;
    if (tip.bottom > screen.cy) {
        tip.bottom = cursor.y - 20;
        tip.top = cursor.y - text.cy - 26;
    }
    tip.left = cursor.x + 2;
    tip.right = tip.left + text.cx + 10;
    if (tip.right > screen.cx) {
        tip.right = cursor.x - 2;
        tip.left = cursor.x - text.cx - 12;
    }
    return tip;
}

CToolTipWnd::~CToolTipWnd() = default;

const plat::MessageMap& CToolTipWnd::GetMessageMap() const
{
    static const plat::MessageMap map(&plat::CWnd::GetMessageMap(), {
        plat::on::Create(&CToolTipWnd::OnCreate),
        plat::on::Destroy(&CToolTipWnd::OnDestroy),
        plat::on::Paint(&CToolTipWnd::OnPaint),
        plat::on::Timer(&CToolTipWnd::OnTimer),
    });
    return map;
}

bool CToolTipWnd::Create(plat::HWND parent, std::u16string_view faceName)
{
    m_current.reset();
    if (!RegisterTipClass())
        return false;
    // Multiplying first keeps the precision: a width of 1024 gives 20, while 16 / 800 alone would
    // be 0.
    const int height = plat::GetSystemMetrics(plat::SM_CXSCREEN) * 16 / 800;
    m_font = plat::Font::CreateFont(height, 0, 0, 0, plat::FW_NORMAL, 0, 0, 0, plat::DEFAULT_CHARSET, 0, 0, 0, 0,
        faceName);
    if (!m_font)
        return false;
    if (!CreateEx(0, kTipClassName, u"ToolTipWnd", plat::WS_POPUP | plat::WS_VISIBLE | plat::WS_BORDER,
            { 0, 0, 20, 20 }, parent, 0))
        return false;
    ShowWindow(plat::SW_HIDE);
    EnableWindow(false);
    m_owner = parent;
    return true;
}

plat::HWND CToolTipWnd::Owner() const
{
    // The fallback serves calls made before Create has stored m_owner, which happens only after
    // the window exists.
    return m_owner ? m_owner : plat::GetParent(m_hWnd);
}

int CToolTipWnd::AddTool(plat::CWnd* control, std::u16string_view text, const plat::Rect* rect)
{
    ToolTipEntry entry;
    entry.text = Cut(text);
    entry.control = control ? control->m_hWnd : nullptr;
    if (rect) {
        entry.rect = *rect;
    } else if (entry.control) {
        // The rectangle is taken once, here; a control that moves later keeps its old tool area.
        plat::GetWindowRect(entry.control, &entry.rect);
        plat::ScreenToClient(Owner(), &entry.rect);
    }
    m_tools.push_back(std::move(entry));
    return 1;
}

void CToolTipWnd::UpdateToolText(std::u16string_view text, plat::CWnd* control)
{
    const plat::HWND hwnd = control ? control->m_hWnd : nullptr;
    auto tool = std::find_if(m_tools.begin(), m_tools.end(), [hwnd](const ToolTipEntry& t) { return t.control == hwnd; });
    if (tool != m_tools.end())
        tool->text = Cut(text);
}

void CToolTipWnd::Hide()
{
    if (m_hWnd)
        ShowWindow(plat::SW_HIDE);
}

void CToolTipWnd::RelayEvent(const plat::MSG* msg)
{
    if (!msg || !m_hWnd)
        return;
    // The press is only remembered here; the next tick that finds a current tool acts on it and
    // clears it.
    if (msg->message == plat::WM_LBUTTONDOWN)
        m_buttonDown = true;
    if (msg->message != plat::WM_MOUSEMOVE || (msg->wParam & plat::MK_LBUTTON))
        return;

    plat::Point cursor;
    plat::GetCursorPos(&cursor);
    plat::Rect own;
    GetWindowRect(&own);
    if (own.Contains(cursor)) {
        Hide();
        return;
    }

    plat::ScreenToClient(Owner(), &cursor);
    for (std::size_t i = 0; i < m_tools.size(); ++i) {
        const ToolTipEntry& tool = m_tools[i];
        const bool inside = tool.rect.left <= cursor.x && cursor.x <= tool.rect.right && tool.rect.top <= cursor.y
            && cursor.y <= tool.rect.bottom;
        // Skipping rather than stopping lets a later tool that overlaps a hidden one be found.
        if (!inside || !plat::IsWindowVisible(tool.control))
            continue;
        // Returning before SetTimer keeps the 5 s display period from being replaced by the short
        // delay.
        if (m_current == i && m_state == State::ShownOrExpired)
            return;
        if (m_current != i) {
            m_current = i;
            m_state = State::Armed;
        }
        // Setting the same timer id again restarts the wait, so while a tip is due each move
        // postpones it until the pointer rests.
        SetTimer(kTipTimer, plat::UINT(m_delay));
        return;
    }
    if (m_current) {
        Hide();
        // The timer keeps running, but OnTimer ignores ticks while m_current is empty.
        m_current.reset();
    }
}

void CToolTipWnd::ShowTip()
{
    // m_current must hold a value; OnTimer checks it before calling.
    const ToolTipEntry& tool = m_tools[*m_current];
    plat::Size text;
    {
        plat::CClientDC dc(m_hWnd);
        if (!dc)
            return;
        // Measuring needs the font that OnPaint draws with, or the box would not match the text.
        dc->SelectObject(m_font);
        text = dc->GetTextExtent(tool.text);
    }
    plat::Rect onScreen = tool.rect;
    plat::ClientToScreen(Owner(), &onScreen);
    plat::Point cursor;
    plat::GetCursorPos(&cursor);
    const plat::Size screen { plat::GetSystemMetrics(plat::SM_CXSCREEN), plat::GetSystemMetrics(plat::SM_CYSCREEN) };
    const plat::Rect tip = PlaceToolTip(onScreen, cursor, text, screen);
    MoveWindow(tip);
    ShowWindow(plat::SW_SHOWNOACTIVATE);
}

void CToolTipWnd::OnTimer(plat::UINT_PTR id)
{
    if (id != kTipTimer || !m_current)
        return;
    if (m_buttonDown) {
        m_buttonDown = false;
        // A press uses up the visit: the tip stays away until another tool is entered or the
        // pointer leaves and returns.
        m_state = State::ShownOrExpired;
        Hide();
    } else if (m_state == State::Armed) {
        // The same timer now counts the display time, and its next tick takes the last branch and
        // hides the tip.
        m_state = State::ShownOrExpired;
        SetTimer(kTipTimer, kToolTipShowMs);
        ShowTip();
        Invalidate(true);
    } else {
        Hide();
    }
}

int CToolTipWnd::OnCreate(plat::CREATESTRUCT*)
{
    m_current.reset();
    return int(Default());
}

void CToolTipWnd::OnDestroy()
{
    Default();
    m_font.DeleteObject();
}

void CToolTipWnd::OnPaint()
{
    plat::CPaintDC dc(m_hWnd);
    if (!dc || !m_current)
        return;
    plat::Rect client;
    GetClientRect(&client);
    dc->FillRect(client, plat::Brush::CreateSolidBrush(kToolTipColour));
    dc->SetBkMode(plat::TRANSPARENT);
    dc->SelectObject(m_font);
    // The 3 pixel offset falls within the 10 by 6 pixels that PlaceToolTip adds around the text.
    dc->TextOut(3, 3, m_tools[*m_current].text);
}
