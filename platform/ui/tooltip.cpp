/*
 * Implements the tooltip window and the CToolTipCtrl wrapper that talks to it through TTM_
 * messages. The window sees the mouse only through relayed messages: a move finds the tool under
 * the pointer and arms the show timer, whose tick sizes, places and shows the tip and arms the
 * hide timer. Timing out or a mouse button dismisses the tip until the pointer moves onto another
 * tool or off all tools. Wrapper calls name a tool by window and id, and ToolFor must build the
 * same key for adding, changing and deleting it.
 */
#include "platform/ui/tooltip.h"

#include "platform/ui/control_support.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include "platform/gdi/gdi_constants.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace plat {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;
constexpr int kPadX = 4;
constexpr int kPadY = 2;
constexpr int kBelowPointer = 20;

// Identifies a tool. The current tool is remembered by key rather than by pointer, since pointers
// into m_tools go stale when tools are added or removed.
struct ToolKey {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    friend bool operator==(const ToolKey&, const ToolKey&) = default;
};

struct Tool {
    UINT flags = 0;
    ToolKey key;
    Rect rect;
    std::u16string text;

    // With TTF_IDISHWND the id is itself a window handle and the tool is that whole window;
    // otherwise the tool is a rectangle in key.hwnd.
    HWND Window() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(key.id) : key.hwnd; }
};

// The ranges include releases and double clicks, not just presses. WM_MOUSEMOVE lies just below
// WM_LBUTTONDOWN and so stays out.
bool IsMouseButtonMessage(UINT m)
{
    return (m >= WM_LBUTTONDOWN && m <= WM_MOUSELAST) || (m >= WM_NCLBUTTONDOWN && m <= WM_NCRBUTTONUP);
}

class TooltipControl final : public CWnd {
public:
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::NcHitTest(&TooltipControl::OnNcHitTest),
            on::EraseBkgnd(&TooltipControl::OnEraseBkgnd),
            on::Paint(&TooltipControl::OnPaint),
            on::Timer(&TooltipControl::OnTimer),
            on::Message(TTM_ACTIVATE, &TooltipControl::OnActivateTips),
            on::Message(TTM_SETDELAYTIME, &TooltipControl::OnSetDelayTime),
            on::Message(TTM_GETDELAYTIME, &TooltipControl::OnGetDelayTime),
            on::Message(TTM_RELAYEVENT, &TooltipControl::OnRelayEvent),
            on::Message(TTM_GETTOOLCOUNT, &TooltipControl::OnGetToolCount),
            on::Message(TTM_POP, &TooltipControl::OnPop),
            on::Message(TTM_ADDTOOL, &TooltipControl::OnAddTool),
            on::Message(TTM_DELTOOL, &TooltipControl::OnDelTool),
            on::Message(TTM_NEWTOOLRECT, &TooltipControl::OnNewToolRect),
            on::Message(TTM_GETTEXT, &TooltipControl::OnGetText),
            on::Message(TTM_UPDATETIPTEXT, &TooltipControl::OnUpdateTipText),
        });
        return map;
    }

private:
    static ToolKey KeyOf(const TOOLINFO& info) { return { info.hwnd, info.uId }; }

    // Gives the first match, or null. The pointer holds only until m_tools next changes.
    Tool* FindTool(const ToolKey& key)
    {
        for (Tool& t : m_tools)
            if (t.key == key)
                return &t;
        return nullptr;
    }

    // A negative setting means "derive it". With an initial delay of 500 ms the tip stays for 5000
    // ms and the next tool's tip follows after 100 ms. An unknown kind gets the initial delay.
    int Delay(DWORD which) const
    {
        int initial = m_initial >= 0 ? m_initial : int(GetDoubleClickTime());
        switch (which) {
        case TTDT_INITIAL:
            return initial;
        case TTDT_AUTOPOP:
            return m_autopop >= 0 ? m_autopop : initial * 10;
        case TTDT_RESHOW:
            return m_reshow >= 0 ? m_reshow : initial / 5;
        default:
            return initial;
        }
    }

    // The tool under the pointer for a message of `target` at the screen point.
    std::optional<ToolKey> ToolAt(HWND target, Point screen) const
    {
        // Tools are tried in the order they were added, so where two overlap the earlier one wins.
        for (const Tool& t : m_tools) {
            HWND w = t.Window();
            if (!IsWindow(w) || !plat::IsWindowVisible(w) || !IsWindow(t.key.hwnd))
                continue;
            // A message for a descendant counts too, so a tool still works when child windows
            // cover it.
            if (target != w && !plat::IsChild(w, target))
                continue;
            if (t.flags & TTF_IDISHWND) {
                // Whole-window tools are tested in screen coordinates, border included; rectangle
                // tools below need the point in client coordinates.
                Rect r;
                if (plat::GetWindowRect(w, &r) && r.Contains(screen))
                    return t.key;
                continue;
            }
            Point p = screen;
            if (plat::ScreenToClient(t.key.hwnd, &p) && t.rect.Contains(p))
                return t.key;
        }
        return std::nullopt;
    }

    // Leaves m_current and m_dismissed alone: the pointer may still be on the tool. Forget is the
    // one that drops the tool as well.
    void Hide()
    {
        KillTimer(kHideTimer);
        if (m_shown) {
            m_shown = false;
            ShowWindow(SW_HIDE);
        }
    }

    void Forget()
    {
        Hide();
        KillTimer(kShowTimer);
        m_current.reset();
    }

    // Each move falls into one of three cases: off every tool, still on the same one, or onto a
    // new one.
    void Track(const MSG& msg)
    {
        std::optional<ToolKey> key = ToolAt(msg.hwnd, msg.pt);
        if (!key) {
            Forget();
            return;
        }
        if (m_current && *m_current == *key) {
            // Restarting the timer on every move delays the tip until the pointer has rested for
            // the full initial delay. Once the tip is shown or dismissed, moving within the tool
            // arms nothing.
            if (!m_shown && !m_dismissed)
                SetTimer(kShowTimer, UINT(Delay(TTDT_INITIAL)));
            return;
        }
        // Read before Hide clears it: moving straight from a visible tip to another tool earns the
        // shorter reshow delay.
        bool wasShown = m_shown;
        Hide();
        m_current = key;
        m_dismissed = false;
        SetTimer(kShowTimer, UINT(Delay(wasShown ? TTDT_RESHOW : TTDT_INITIAL)));
    }

    Font TipFont() const { return ControlFont(m_hWnd); }

    // Also called while the tip is visible, to fit new text; it then moves to the present pointer
    // position and its display time starts again.
    void ShowTip()
    {
        // The tool may have been deleted or hidden since the timer was set.
        Tool* tool = m_current ? FindTool(*m_current) : nullptr;
        if (!tool || !plat::IsWindowVisible(tool->Window()))
            return;
        Size text = MeasuringDC(TipFont())->GetTextExtent(tool->text);
        // Padding on both sides plus a one-pixel frame on each: text of 50 by 13 gives a window of
        // 60 by 19.
        Size size { text.cx + 2 * kPadX + 2, text.cy + 2 * kPadY + 2 };
        Point pt;
        GetCursorPos(&pt);
        int x = pt.x;
        int y = pt.y + kBelowPointer;
        if (tool->flags & TTF_CENTERTIP) {
            Rect r;
            plat::GetWindowRect(tool->Window(), &r);
            // For a tool from x = 100 to 180 and a tip 60 wide, (280 - 60) / 2 = 110, which leaves
            // 10 pixels on either side.
            x = (r.left + r.right - size.cx) / 2;
            y = r.bottom + 2;
        }
        int sw = GetSystemMetrics(SM_CXSCREEN);
        int sh = GetSystemMetrics(SM_CYSCREEN);
        if (x + size.cx > sw)
            x = sw - size.cx;
        // Flips above the pointer instead of sliding up over it. On a screen 600 high with the
        // pointer at 590, a 19-pixel tip would end at 629, so it starts at 569.
        if (y + size.cy > sh)
            y = pt.y - size.cy - 2;
        // Comes last, so a tip too large for the screen keeps its top left corner visible.
        x = std::max(0, x);
        y = std::max(0, y);
        // Painting uses this copy, so it does not depend on the tool still being in the list.
        m_shownText = tool->text;
        SetWindowPos(HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        Invalidate();
        m_shown = true;
        SetTimer(kHideTimer, UINT(Delay(TTDT_AUTOPOP)));
    }

    // The tip lets the mouse through, so it cannot steal the moves from the tool beneath it.
    LRESULT OnNcHitTest(Point) { return HTTRANSPARENT; }
    // Reports the background as erased because OnPaint fills the whole client area.
    bool OnEraseBkgnd(DC*) { return true; }

    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        if (!dc)
            return;
        Rect client;
        GetClientRect(&client);
        dc->FillRect(client, GetSysColorBrush(COLOR_INFOBK));
        dc->FrameRect(client, GetSysColorBrush(COLOR_INFOTEXT));
        dc->SelectObject(TipFont());
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(COLOR_INFOTEXT));
        // The offset of one frame pixel plus padding must match the size worked out in ShowTip.
        dc->TextOut(1 + kPadX, 1 + kPadY, m_shownText);
    }

    void OnTimer(UINT_PTR id)
    {
        // Timers repeat until killed; both of these are meant to fire once.
        KillTimer(id);
        // The state is checked again because it may have changed between setting the timer and
        // this tick.
        if (id == kShowTimer && m_active && m_current && !m_dismissed)
            ShowTip();
        else if (id == kHideTimer) {
            Hide();
            // Without this the next small move on the same tool would bring the tip back.
            m_dismissed = true;
        }
    }

    // Switching off also drops the current tool, so after switching on again the next move starts
    // afresh.
    LRESULT OnActivateTips(WPARAM activate, LPARAM)
    {
        m_active = activate != 0;
        if (!m_active)
            Forget();
        return 0;
    }

    LRESULT OnSetDelayTime(WPARAM which, LPARAM lp)
    {
        // Read as a signed 16-bit number, so -1 survives the trip and restores the derived
        // default.
        int ms = std::int16_t(LOWORD(std::uintptr_t(lp)));
        switch (DWORD(which)) {
        case TTDT_AUTOMATIC:
            m_initial = ms;
            // The automatic setting discards separate autopop and reshow values, so both follow
            // the new initial delay.
            m_autopop = m_reshow = -1;
            break;
        case TTDT_INITIAL:
            m_initial = ms;
            break;
        case TTDT_AUTOPOP:
            m_autopop = ms;
            break;
        case TTDT_RESHOW:
            m_reshow = ms;
            break;
        default:
            break;
        }
        return 0;
    }

    LRESULT OnGetDelayTime(WPARAM which, LPARAM) { return Delay(DWORD(which)); }

    // Moves are followed and buttons dismiss the tip; other messages pass without effect. While
    // inactive, everything is ignored.
    LRESULT OnRelayEvent(WPARAM, LPARAM lp)
    {
        const MSG* msg = LParamToPtr<const MSG>(lp);
        if (!msg || !m_active)
            return 0;
        if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
            Track(*msg);
        } else if (IsMouseButtonMessage(msg->message)) {
            Hide();
            // A click before the tip appears also cancels it, and m_dismissed keeps later moves on
            // this tool from arming it again.
            KillTimer(kShowTimer);
            if (m_current)
                m_dismissed = true;
        }
        return 0;
    }

    LRESULT OnGetToolCount(WPARAM, LPARAM) { return LRESULT(m_tools.size()); }

    // Unlike a click, this does not dismiss: the next move over the tool can show the tip again.
    LRESULT OnPop(WPARAM, LPARAM)
    {
        Hide();
        return 0;
    }

    // Copies what it needs, so the caller's TOOLINFO may be temporary. An existing key is not
    // looked for: with duplicates, lookups find the first and deletion removes all.
    LRESULT OnAddTool(WPARAM, LPARAM lp)
    {
        const TOOLINFO* info = LParamToPtr<const TOOLINFO>(lp);
        if (!info || !IsWindow(info->hwnd))
            return 0;
        m_tools.push_back({ info->uFlags, KeyOf(*info), info->rect, info->text });
        return 1;
    }

    LRESULT OnDelTool(WPARAM, LPARAM lp)
    {
        const TOOLINFO* info = LParamToPtr<const TOOLINFO>(lp);
        if (!info)
            return 0;
        ToolKey key = KeyOf(*info);
        // Done before erasing, so neither a visible tip nor a pending timer outlives its tool.
        if (m_current && *m_current == key)
            Forget();
        std::erase_if(m_tools, [&](const Tool& t) { return t.key == key; });
        return 0;
    }

    LRESULT OnNewToolRect(WPARAM, LPARAM lp)
    {
        const TOOLINFO* info = LParamToPtr<const TOOLINFO>(lp);
        if (Tool* t = info ? FindTool(KeyOf(*info)) : nullptr)
            t->rect = info->rect;
        return 0;
    }

    // The TOOLINFO serves both ways: its key selects the tool and its text receives the answer,
    // empty for an unknown tool.
    LRESULT OnGetText(WPARAM, LPARAM lp)
    {
        TOOLINFO* info = LParamToPtr<TOOLINFO>(lp);
        if (!info)
            return 0;
        Tool* t = FindTool(KeyOf(*info));
        info->text = t ? t->text : std::u16string();
        return 0;
    }

    LRESULT OnUpdateTipText(WPARAM, LPARAM lp)
    {
        const TOOLINFO* info = LParamToPtr<const TOOLINFO>(lp);
        Tool* t = info ? FindTool(KeyOf(*info)) : nullptr;
        if (!t)
            return 0;
        t->text = info->text;
        // Only a visible tip of this very tool is laid out again; otherwise the new text waits for
        // the next showing.
        if (m_shown && m_current && *m_current == t->key)
            ShowTip();
        return 0;
    }

    std::vector<Tool> m_tools;
    std::optional<ToolKey> m_current;
    std::u16string m_shownText;
    bool m_shown = false;
    bool m_dismissed = false; // shown (or clicked) once during this visit of the tool
    bool m_active = true;
    int m_initial = -1; // -1: from the double-click time
    int m_autopop = -1;
    int m_reshow = -1;
};

const BuiltInWindowClass kTooltipClass({ CS_SAVEBITS, nullptr, LoadSystemCursor(IDC_ARROW), Brush(), TOOLTIPS_CLASS },
    [] { return std::make_unique<TooltipControl>(); });

// Id 0 stands for the window as a whole: the key is then its parent (or itself, if it has none)
// plus its own handle as the id. Any other id names a part within the window. A null window gives
// an empty key.
TOOLINFO ToolFor(CWnd* wnd, UINT_PTR toolId)
{
    TOOLINFO info;
    if (!wnd)
        return info;
    if (toolId == 0) {
        info.uFlags = TTF_IDISHWND;
        info.hwnd = plat::GetParent(wnd->m_hWnd) ? plat::GetParent(wnd->m_hWnd) : wnd->m_hWnd;
        info.uId = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    } else {
        info.hwnd = wnd->m_hWnd;
        info.uId = toolId;
    }
    return info;
}

} // namespace

bool CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    // Owned by the top-level window, since the parent passed in may be a child.
    HWND owner = parent ? GetAncestor(parent->m_hWnd, GA_ROOT) : nullptr;
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, TOOLTIPS_CLASS, u"",
        WS_POPUP | WS_DISABLED | style, {}, owner, 0);
}

bool CToolTipCtrl::AddTool(CWnd* wnd, std::u16string_view text, const Rect* toolRect, UINT_PTR toolId)
{
    if (!wnd || !wnd->m_hWnd)
        return false;
    TOOLINFO info;
    if (!toolRect && toolId == 0) {
        info = ToolFor(wnd, 0);
    } else {
        info = ToolFor(wnd, toolId);
        info.uFlags = 0;
        if (toolRect)
            info.rect = *toolRect;
        else
            wnd->GetClientRect(&info.rect);
    }
    info.text = std::u16string(text);
    return SendMessage(TTM_ADDTOOL, 0, PtrToLParam(&info)) != 0;
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId)
{
    TOOLINFO info = ToolFor(wnd, toolId);
    SendMessage(TTM_DELTOOL, 0, PtrToLParam(&info));
}

void CToolTipCtrl::UpdateTipText(std::u16string_view text, CWnd* wnd, UINT_PTR toolId)
{
    TOOLINFO info = ToolFor(wnd, toolId);
    info.text = std::u16string(text);
    SendMessage(TTM_UPDATETIPTEXT, 0, PtrToLParam(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR toolId, const Rect& rect)
{
    TOOLINFO info = ToolFor(wnd, toolId);
    info.rect = rect;
    SendMessage(TTM_NEWTOOLRECT, 0, PtrToLParam(&info));
}

std::u16string CToolTipCtrl::GetText(CWnd* wnd, UINT_PTR toolId) const
{
    TOOLINFO info = ToolFor(wnd, toolId);
    plat::SendMessage(m_hWnd, TTM_GETTEXT, 0, PtrToLParam(&info));
    return info.text;
}

int CToolTipCtrl::GetToolCount() const
{
    return int(plat::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0));
}

void CToolTipCtrl::RelayEvent(MSG* msg)
{
    SendMessage(TTM_RELAYEVENT, 0, PtrToLParam(msg));
}

void CToolTipCtrl::Activate(bool activate)
{
    SendMessage(TTM_ACTIVATE, activate ? 1 : 0, 0);
}

void CToolTipCtrl::Pop()
{
    SendMessage(TTM_POP, 0, 0);
}

void CToolTipCtrl::SetDelayTime(UINT ms)
{
    SetDelayTime(TTDT_AUTOMATIC, int(ms));
}

void CToolTipCtrl::SetDelayTime(DWORD which, int ms)
{
    // Only the low 16 bits of ms travel, so the largest delay that can be set is 32767 ms.
    SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(ms, 0));
}

int CToolTipCtrl::GetDelayTime(DWORD which) const
{
    return int(plat::SendMessage(m_hWnd, TTM_GETDELAYTIME, which, 0));
}

} // namespace plat
