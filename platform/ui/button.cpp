/*
 * Implements the "Button" window class and CButton, a thin wrapper that reaches it through
 * messages and the window style. ButtonControl holds the state: mouse, space bar and BM_SETSTATE
 * all go through SetPushed, which redraws on a change, and a completed click is told to the parent
 * as BN_CLICKED. A plain button paints itself, while an owner-drawn one has its parent draw
 * through WM_DRAWITEM, which CButton::OnChildNotify hands to DrawItem.
 */
#include "platform/ui/button.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/ui/control_support.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

namespace plat {

namespace {

// The behaviour of every window of the "Button" class.
class ButtonControl final : public CWnd {
public:
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::LButtonDown(&ButtonControl::OnLButtonDown),
            on::LButtonDblClk(&ButtonControl::OnLButtonDblClk),
            on::MouseMove(&ButtonControl::OnMouseMove),
            on::LButtonUp(&ButtonControl::OnLButtonUp),
            on::CaptureChanged(&ButtonControl::OnCaptureChanged),
            on::KeyDown(&ButtonControl::OnKeyDown),
            on::KeyUp(&ButtonControl::OnKeyUp),
            on::SetFocus(&ButtonControl::OnFocusChange),
            on::KillFocus(&ButtonControl::OnKillFocus),
            on::Enable(&ButtonControl::OnEnable),
            on::GetDlgCode(&ButtonControl::OnGetDlgCode),
            on::EraseBkgnd(&ButtonControl::OnEraseBkgnd),
            on::Paint(&ButtonControl::OnPaint),
            on::Message(BM_CLICK, &ButtonControl::OnClick),
            on::Message(BM_GETSTATE, &ButtonControl::OnGetState),
            on::Message(BM_SETSTATE, &ButtonControl::OnSetState),
            on::Message(BM_GETCHECK, &ButtonControl::OnGetCheck),
            on::Message(BM_SETCHECK, &ButtonControl::OnSetCheck),
            on::Message(BM_SETSTYLE, &ButtonControl::OnSetStyle),
            on::Message(WM_SETTEXT, &ButtonControl::OnSetText),
        });
        return map;
    }

private:
    // The type is a number within the masked bits, not a set of flags, so it is compared as a
    // whole.
    bool OwnerDrawn() const { return (GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW; }

    // Reads m_pushed and the live focus, so a change must be stored before anything is drawn.
    UINT OwnerDrawState() const
    {
        return (m_pushed ? ODS_SELECTED : 0) | (plat::GetFocus() == m_hWnd ? ODS_FOCUS : 0)
            | (IsWindowEnabled() ? 0 : ODS_DISABLED);
    }

    // An owner-drawn button has its parent draw a change of push state
    // (ODA_SELECT) or focus (ODA_FOCUS) at once, as the platform does.
    void DrawChange(UINT action)
    {
        std::unique_ptr<DC> dc = GetDC();
        HWND parent = plat::GetParent(m_hWnd);
        if (!dc || !parent || !IsWindowVisible())
            return;
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = UINT(GetDlgCtrlID());
        item.itemAction = action;
        item.itemState = OwnerDrawState();
        item.hwndItem = m_hWnd;
        item.hDC = dc.get();
        GetClientRect(&item.rcItem);
        // The item and its DC live only until this call returns; the receiver must not keep either
        // pointer.
        plat::SendMessage(parent, WM_DRAWITEM, item.CtlID, PtrToLParam(&item));
    }

    // Returning early when nothing changes keeps a drag within the button, or a repeating space
    // key, from redrawing each time.
    void SetPushed(bool pushed)
    {
        if (m_pushed == pushed)
            return;
        m_pushed = pushed;
        if (OwnerDrawn())
            DrawChange(ODA_SELECT);
        else
            Invalidate(false);
    }

    void Notify(WORD code) { NotifyParent(m_hWnd, code); }

    void NotifyClicked() { Notify(BN_CLICKED); }

    // Focus changes and double clicks are told with BS_NOTIFY; owner-drawn
    // buttons tell double clicks always.
    bool Notifies() const { return (GetStyle() & BS_NOTIFY) != 0; }

    void OnLButtonDown(UINT, Point)
    {
        m_tracking = true;
        // With the capture, moves and the release arrive even when the pointer has left the
        // button.
        SetCapture();
        if (plat::GetFocus() != m_hWnd)
            SetFocus();
        SetPushed(true);
    }

    // The class has CS_DBLCLKS, so the second press of a quick pair arrives here instead of in
    // OnLButtonDown. Passing it on makes it an ordinary press, whose release clicks again.
    void OnLButtonDblClk(UINT flags, Point pt)
    {
        if (Notifies() || OwnerDrawn())
            Notify(BN_DOUBLECLICKED);
        // The parent may have destroyed the button while handling the notification.
        if (IsWindow(m_hWnd))
            OnLButtonDown(flags, pt);
    }

    void OnMouseMove(UINT, Point pt)
    {
        if (!m_tracking || plat::GetCapture() != m_hWnd)
            return;
        Rect client;
        GetClientRect(&client);
        // Dragging off the button lifts it and dragging back pushes it again, while m_tracking
        // stays set.
        SetPushed(client.Contains(pt));
    }

    void OnLButtonUp(UINT, Point pt)
    {
        if (!m_tracking)
            return;
        // Cleared before ReleaseCapture, so that the OnCaptureChanged it causes finds nothing to
        // cancel.
        m_tracking = false;
        Rect client;
        GetClientRect(&client);
        // Worked out before SetPushed(false) clears m_pushed.
        bool click = m_pushed && client.Contains(pt);
        SetPushed(false);
        if (plat::GetCapture() == m_hWnd)
            ReleaseCapture();
        // Comes last because the parent may destroy the button in response; no member is used
        // afterwards.
        if (click)
            NotifyClicked();
    }

    // Losing the capture in the middle of a press cancels it without a click.
    void OnCaptureChanged(HWND)
    {
        if (m_tracking) {
            m_tracking = false;
            SetPushed(false);
        }
    }

    void OnKeyDown(UINT key, UINT, UINT)
    {
        if (key == VK_SPACE) {
            m_spacePressed = true;
            SetPushed(true);
        }
    }

    void OnKeyUp(UINT key, UINT, UINT)
    {
        // A space released here but pressed while another window had the focus does not click.
        if (key == VK_SPACE && m_spacePressed) {
            m_spacePressed = false;
            SetPushed(false);
            NotifyClicked();
        }
    }

    // Handles gaining the focus only; OnKillFocus handles its loss.
    void OnFocusChange(HWND)
    {
        if (OwnerDrawn())
            DrawChange(ODA_FOCUS);
        else
            Invalidate(false);
        if (Notifies())
            Notify(BN_SETFOCUS);
    }

    void OnKillFocus(HWND)
    {
        // Abandons a space press, since its key-up will go to another window. If the button was
        // pushed and is owner-drawn, the parent draws twice: for the push state, then for the
        // focus.
        m_spacePressed = false;
        SetPushed(false);
        if (OwnerDrawn())
            DrawChange(ODA_FOCUS);
        else
            Invalidate(false);
        if (Notifies())
            Notify(BN_KILLFOCUS);
    }

    void OnEnable(bool) { Invalidate(false); }

    UINT OnGetDlgCode()
    {
        UINT type = GetStyle() & BS_TYPEMASK;
        // Every type other than BS_DEFPUSHBUTTON, owner-drawn included, reports itself as not the
        // default.
        return UINT(DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON));
    }

    // Claims the erasing as done: OnPaint fills the whole client area, so a separate erase would
    // only flicker.
    bool OnEraseBkgnd(DC*) { return true; }

    void OnPaint()
    {
        // Needed for owner-drawn buttons too, because it validates the area; without it WM_PAINT
        // would keep coming.
        CPaintDC dc(m_hWnd);
        Rect client;
        GetClientRect(&client);
        if (OwnerDrawn()) {
            DrawControlByParent(m_hWnd, ODT_BUTTON, OwnerDrawState(), dc.get(), client);
            return;
        }
        dc->FillRect(client, GetSysColorBrush(COLOR_BTNFACE));
        bool isDefault = (GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        dc->FrameRect(client, GetSysColorBrush(isDefault || m_pushed ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
        if (Font font = GetFont())
            dc->SelectObject(font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        std::u16string text = GetWindowText();
        Size extent = dc->GetTextExtent(text);
        int shift = m_pushed ? 1 : 0;
        // Centres the text and moves it one pixel right and down when pushed: a 30x12 text in an
        // 80x24 button starts at 25,6, or 26,7 when pushed. Text wider than the button starts at a
        // negative x and loses both ends.
        dc->TextOut((client.Width() - extent.cx) / 2 + shift, (client.Height() - extent.cy) / 2 + shift, text);
    }

    LRESULT OnClick(WPARAM, LPARAM)
    {
        // Only notifies: the push state, focus and capture stay as they are.
        NotifyClicked();
        return 0;
    }

    LRESULT OnGetState(WPARAM, LPARAM)
    {
        // The check states use bits below BST_PUSHED and BST_FOCUS, so the three parts combine
        // without overlap.
        return (m_pushed ? BST_PUSHED : 0) | (plat::GetFocus() == m_hWnd ? BST_FOCUS : 0) | m_check;
    }

    LRESULT OnSetState(WPARAM pushed, LPARAM)
    {
        SetPushed(pushed != 0);
        return 0;
    }

    LRESULT OnGetCheck(WPARAM, LPARAM) { return m_check; }

    LRESULT OnSetCheck(WPARAM check, LPARAM)
    {
        if (m_check != LRESULT(check)) {
            m_check = LRESULT(check);
            Invalidate(false);
        }
        return 0;
    }

    LRESULT OnSetStyle(WPARAM style, LPARAM redraw)
    {
        // Replaces the type bits alone: changing a push button to the default one keeps WS_VISIBLE
        // and BS_NOTIFY, and other bits in the argument are ignored.
        DWORD s = (GetStyle() & ~BS_TYPEMASK) | (DWORD(style) & BS_TYPEMASK);
        plat::SetWindowLongPtr(m_hWnd, GWL_STYLE, LONG_PTR(s));
        if (redraw)
            Invalidate(false);
        return 0;
    }

    LRESULT OnSetText(WPARAM, LPARAM)
    {
        // The default handling stores the text first, so the repaint reads the new one with
        // GetWindowText.
        LRESULT result = Default();
        Invalidate(false);
        return result;
    }

    bool m_pushed = false;
    // True from a left press until its release or the loss of the capture. It differs from
    // m_pushed while the pointer is dragged off the button.
    bool m_tracking = false;
    bool m_spacePressed = false;
    LRESULT m_check = BST_UNCHECKED;
};

// The function makes a separate ButtonControl for a window of this class, so state is not shared
// between buttons.
const BuiltInWindowClass kButtonClass({ CS_DBLCLKS | CS_PARENTDC, nullptr, LoadSystemCursor(IDC_ARROW), Brush(), u"Button" },
    [] { return std::make_unique<ButtonControl>(); });

} // namespace

bool CButton::Create(std::u16string_view text, DWORD style, const Rect& rect, HWND parent, int id)
{
    return CWnd::Create(u"Button", text, style, rect, parent, id);
}

// Asks the window, since the wrapper keeps no copy of the state that could go stale.
UINT CButton::GetState() const
{
    return UINT(plat::SendMessage(m_hWnd, BM_GETSTATE, 0, 0));
}

void CButton::SetState(bool pushed)
{
    plat::SendMessage(m_hWnd, BM_SETSTATE, pushed ? 1 : 0, 0);
}

int CButton::GetCheck() const
{
    return int(plat::SendMessage(m_hWnd, BM_GETCHECK, 0, 0));
}

void CButton::SetCheck(int check)
{
    plat::SendMessage(m_hWnd, BM_SETCHECK, WPARAM(check), 0);
}

UINT CButton::GetButtonStyle() const
{
    return GetStyle() & BS_TYPEMASK;
}

void CButton::SetButtonStyle(UINT style, bool redraw)
{
    plat::SendMessage(m_hWnd, BM_SETSTYLE, style, redraw ? 1 : 0);
}

void CButton::DrawItem(DRAWITEMSTRUCT*) { }

// Takes WM_DRAWITEM as handled, with result 1, and leaves other messages to CWnd. The structure
// behind lParam belongs to the sender and is valid only during the call.
bool CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM) {
        DrawItem(LParamToPtr<DRAWITEMSTRUCT>(lParam));
        *result = 1;
        return true;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

} // namespace plat
