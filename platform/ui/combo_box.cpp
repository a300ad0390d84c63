/*
 * Implements the combo box as a set of cooperating windows: the control itself, a pop-up list made
 * on the first drop, and, for the drop-down style, a child edit whose keys are hooked. The control
 * holds the items, selection, highlight and scroll position; the list keeps no items of its own
 * but reads them from the control when it paints and reports mouse actions back. ShowDrop and
 * CloseDrop frame the time the list is down, during which the list holds the mouse capture. User
 * actions notify the parent, while changes made by message do not report a new selection.
 * CComboBox at the end is a thin client that turns its calls into CB_ messages.
 */
#include "platform/ui/combo_box.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/pen.h"
#include "platform/ui/control_support.h"
#include "platform/ui/edit.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/scroll_bar_internal.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <algorithm>
#include <array>
#include <vector>

namespace plat {

namespace {

// Longer lists scroll; both the height of the drop and the number of rows painted depend on this
// limit.
constexpr int kMaxShownItems = 8;
constexpr char16_t kListClass[] = u"ComboLBox";

// Folds A to Z and leaves other characters as they are, so accented letters still compare with
// their case.
char16_t FoldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

// Orders by the first differing folded character, then by length: "Ab" equals "aB", and "ab" comes
// before "abc". Sorted insertion and exact search share it, so they agree on which texts are
// equal.
int CompareFolded(std::u16string_view a, std::u16string_view b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = FoldAscii(a[i]);
        char16_t y = FoldAscii(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// An empty prefix matches any text, so a search for it finds the first item it looks at.
bool StartsWithFolded(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() && CompareFolded(text.substr(0, prefix.size()), prefix) == 0;
}

class ComboControl;

// The dropped list: a pop-up that takes the mouse while it shows.
class DropList final : public CWnd {
public:
    const MessageMap& GetMessageMap() const override;

private:
    int OnCreate(CREATESTRUCT* cs);
    bool OnEraseBkgnd(DC*) { return true; }
    void OnPaint();
    void OnMouseMove(UINT, Point pt);
    void OnLButtonDown(UINT, Point pt);
    void OnLButtonUp(UINT, Point pt);
    void OnCaptureChanged(HWND);
    LRESULT OnVScroll(WPARAM wp, LPARAM);
    bool Inside(Point pt) const;

    // Set from the creation parameter in OnCreate; the handlers that use it test it for null
    // first.
    ComboControl* m_combo = nullptr;
    ScrollBarTracker m_scroll;
    bool m_pressedInside = false;
};

// Keys typed into a drop-down combo's edit that the combo answers.
class ComboEditHook final : public CWnd {
public:
    ComboControl* combo = nullptr;
    const MessageMap& GetMessageMap() const override;

private:
    void OnKeyDown(UINT key, UINT, UINT);
    void OnSysKeyDown(UINT key, UINT, UINT);
    LRESULT OnGetDlgCode(WPARAM wp, LPARAM lp);
};

class ComboControl final : public CWnd {
public:
    struct Item {
        std::u16string text;
        UINT_PTR data = 0;
    };

    const MessageMap& GetMessageMap() const override
    {
        // Built once and shared by the controls. A double click maps to the same handler as a
        // press, because the class has CS_DBLCLKS and a quick second press would otherwise not
        // work the button.
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::Create(&ComboControl::OnCreate),
            on::Destroy(&ComboControl::OnDestroy),
            on::EraseBkgnd(&ComboControl::OnEraseBkgnd),
            on::Paint(&ComboControl::OnPaint),
            on::Size(&ComboControl::OnSize),
            on::SetFocus(&ComboControl::OnSetFocus),
            on::KillFocus(&ComboControl::OnKillFocus),
            on::Enable(&ComboControl::OnEnable),
            on::LButtonDown(&ComboControl::OnLButtonDown),
            on::LButtonDblClk(&ComboControl::OnLButtonDown),
            on::KeyDown(&ComboControl::OnKeyDown),
            on::SysKeyDown(&ComboControl::OnSysKeyDown),
            on::Char(&ComboControl::OnChar),
            on::Message(WM_GETDLGCODE, &ComboControl::OnGetDlgCode),
            on::Message(WM_SETFONT, &ComboControl::OnSetFont),
            on::Message(WM_SETTEXT, &ComboControl::OnSetText),
            on::Message(WM_GETTEXT, &ComboControl::OnGetText),
            on::Message(WM_GETTEXTLENGTH, &ComboControl::OnGetTextLength),
            on::Message(CB_ADDSTRING, &ComboControl::OnAddString),
            on::Message(CB_INSERTSTRING, &ComboControl::OnInsertString),
            on::Message(CB_DELETESTRING, &ComboControl::OnDeleteString),
            on::Message(CB_RESETCONTENT, &ComboControl::OnResetContent),
            on::Message(CB_GETCOUNT, &ComboControl::OnGetCount),
            on::Message(CB_GETCURSEL, &ComboControl::OnGetCurSel),
            on::Message(CB_SETCURSEL, &ComboControl::OnSetCurSel),
            on::Message(CB_GETLBTEXT, &ComboControl::OnGetLBText),
            on::Message(CB_GETLBTEXTLEN, &ComboControl::OnGetLBTextLen),
            on::Message(CB_FINDSTRING, &ComboControl::OnFindString),
            on::Message(CB_FINDSTRINGEXACT, &ComboControl::OnFindStringExact),
            on::Message(CB_SELECTSTRING, &ComboControl::OnSelectString),
            on::Message(CB_GETITEMDATA, &ComboControl::OnGetItemData),
            on::Message(CB_SETITEMDATA, &ComboControl::OnSetItemData),
            on::Message(CB_SHOWDROPDOWN, &ComboControl::OnShowDropDown),
            on::Message(CB_GETDROPPEDSTATE, &ComboControl::OnGetDroppedState),
            on::Message(CB_GETDROPPEDCONTROLRECT, &ComboControl::OnGetDroppedControlRect),
            on::Message(CB_LIMITTEXT, &ComboControl::OnLimitText),
        });
        return map;
    }

    // The edit's notifications come with codes of their own, so they are
    // taken before the message map, which matches commands by code.
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == WM_COMMAND)
            return OnCommand(wp, lp);
        return CWnd::WindowProc(message, wp, lp);
    }

    // --- what the list and the edit hook use ---

    const std::vector<Item>& Items() const { return m_items; }
    int Highlight() const { return m_highlight; }
    int TopIndex() const { return m_top; }
    bool Dropped() const { return m_dropped; }
    HWND ListWindow() const { return m_list; }

    // Text height plus 2, measured on first use and cached; a height of 16 gives rows of 18. Zero
    // means not measured yet, and the lower bound of 1 keeps that mark distinct and the row
    // division in the list's mouse handling valid.
    int ItemHeight() const
    {
        if (m_itemHeight == 0) {
            TextMetric tm;
            MeasuringDC(ShownFont())->GetTextMetrics(&tm);
            m_itemHeight = std::max(1, tm.tmHeight + 2);
        }
        return m_itemHeight;
    }

    Font ShownFont() const { return ControlFont(m_hWnd); }

    // Between 1 and 8: an empty list still drops with one blank row, 3 items give 3 rows, and 20
    // items give 8.
    int VisibleItems() const { return std::clamp(int(m_items.size()), 1, kMaxShownItems); }

    // Moves the lit row and scrolls just far enough to show it. A negative index or an empty list
    // clears the highlight, and one past the end becomes the last item. With 20 items, 8 rows and
    // top 0, index 10 gives top 10 - 8 + 1 = 3, so rows 3 to 10 show.
    void SetHighlight(int index)
    {
        index = (m_items.empty() || index < 0) ? -1 : std::min(index, int(m_items.size()) - 1);
        if (index == m_highlight)
            return;
        m_highlight = index;
        if (index >= 0) {
            if (index < m_top)
                m_top = index;
            else if (index >= m_top + VisibleItems())
                m_top = index - VisibleItems() + 1;
        }
        UpdateListScroll();
        if (m_list)
            plat::InvalidateRect(m_list, nullptr, false);
    }

    // Scrolls without moving the highlight. The top stays low enough to fill the rows: with 20
    // items and 8 rows it ends at 12.
    void ScrollList(int top)
    {
        m_top = std::clamp(top, 0, std::max(0, int(m_items.size()) - VisibleItems()));
        UpdateListScroll();
        if (m_list)
            plat::InvalidateRect(m_list, nullptr, false);
    }

    // Drops the list at the current selection. The list window is created once and then only
    // hidden, so later drops reuse it; a failed creation leaves the combo closed, after
    // CBN_DROPDOWN has gone out.
    void ShowDrop()
    {
        if (m_dropped || !IsWindowEnabled())
            return;
        // Sent before the list is measured, so a parent that fills the combo in answer to it gets
        // a list of the right height.
        Notify(CBN_DROPDOWN);
        // The parent's handler may have destroyed the combo.
        if (!m_hWnd)
            return;
        Rect r = DroppedRect();
        if (!m_list) {
            m_list = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kListClass, u"",
                WS_POPUP | WS_BORDER, r.left, r.top, r.Width(), r.Height(), GetAncestor(m_hWnd, GA_ROOT), 0, this);
            if (!m_list)
                return;
        }
        m_dropped = true;
        // Starting from no highlight and top 0 makes SetHighlight run its scrolling even when the
        // selection equals the row lit last time.
        m_highlight = -1;
        m_top = 0;
        SetHighlight(m_selection);
        plat::SetWindowPos(m_list, HWND_TOPMOST, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // Needed here too: with no selection SetHighlight returns early and leaves the scroll bar
        // as it was.
        UpdateListScroll();
        // With the capture the list also sees presses outside itself, which is how a click
        // elsewhere closes it.
        plat::SetCapture(m_list);
        Invalidate(false);
    }

    // Hides the list and reports the outcome: CBN_SELCHANGE if a different item was chosen, then
    // CBN_SELENDOK or CBN_SELENDCANCEL, then CBN_CLOSEUP. Choosing with no row lit counts as a
    // cancel. A second call while closed does nothing, so handlers may call it freely.
    void CloseDrop(bool choose)
    {
        if (!m_dropped)
            return;
        // Cleared before the capture is released: losing the capture makes the list call
        // CloseDrop(false) if it still counts as dropped, which would turn a choice into a cancel.
        m_dropped = false;
        if (m_list) {
            if (plat::GetCapture() == m_list)
                ReleaseCapture();
            plat::ShowWindow(m_list, SW_HIDE);
        }
        Invalidate(false);
        if (choose && m_highlight >= 0) {
            if (m_highlight != m_selection) {
                Select(m_highlight);
                Notify(CBN_SELCHANGE);
            }
            Notify(CBN_SELENDOK);
        } else {
            Notify(CBN_SELENDCANCEL);
        }
        Notify(CBN_CLOSEUP);
    }

    // Keys of the combo or of its edit; true when the combo took the key.
    bool HandleKey(UINT key, bool alt)
    {
        // F4, or Alt with an up or down arrow, toggles the list; closing it this way accepts the
        // lit row, as Enter does.
        if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
            if (m_dropped)
                CloseDrop(true);
            else
                ShowDrop();
            return true;
        }
        if (m_dropped) {
            switch (key) {
            case VK_UP:
                SetHighlight(m_highlight < 0 ? 0 : m_highlight - 1);
                return true;
            case VK_DOWN:
                SetHighlight(m_highlight + 1);
                return true;
            case VK_RETURN:
                CloseDrop(true);
                return true;
            case VK_ESCAPE:
                CloseDrop(false);
                return true;
            default:
                return false;
            }
        }
        // With the list closed the arrows change the selection itself. They stop at both ends
        // without a notification, start at item 0 when nothing is selected, and count as taken
        // even when there is nothing to move to.
        if (key == VK_UP || key == VK_DOWN) {
            if (m_items.empty())
                return true;
            int next = m_selection < 0 ? 0 : m_selection + (key == VK_UP ? -1 : 1);
            next = std::clamp(next, 0, int(m_items.size()) - 1);
            if (next != m_selection) {
                Select(next);
                Notify(CBN_SELCHANGE);
            }
            return true;
        }
        return false;
    }

    // In a dialog, Enter and Escape normally go to the default and cancel buttons. While the list
    // is down the combo claims them, so they close the list and not the dialog; with it closed the
    // dialog keeps them.
    LRESULT DialogCode(const MSG* msg) const
    {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (msg && msg->message == WM_KEYDOWN && m_dropped && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            code |= DLGC_WANTMESSAGE;
        return code;
    }

    // Screen rectangle of the list, whether it shows or not. Eight rows of 18 give a height of
    // 146. On a screen 600 high, a combo from 500 to 521 would need 521 + 146 = 667, so the list
    // goes above it, at 354. If there is no room above either, it stays below.
    Rect DroppedRect() const
    {
        Rect combo;
        GetWindowRect(&combo);
        int height = VisibleItems() * ItemHeight() + 2;
        int top = combo.bottom;
        if (top + height > GetSystemMetrics(SM_CYSCREEN) && combo.top - height >= 0)
            top = combo.top - height;
        return { combo.left, top, combo.right, top + height };
    }

private:
    // The style type is a two-bit number, not separate flags, so it is compared as a whole:
    // CBS_DROPDOWNLIST also has the bit of CBS_DROPDOWN set. Of the types, this one alone gets an
    // edit.
    bool IsDropDown() const { return (GetStyle() & 0x3) == CBS_DROPDOWN; }

    void Notify(WORD code) { NotifyParent(m_hWnd, code); }

    // As wide as a vertical scroll bar, but at most half the client area, and one pixel inside the
    // frame. With a client width of 100 and a scroll bar of 17 it spans 82 to 99.
    Rect ButtonRect() const
    {
        Rect c;
        GetClientRect(&c);
        int w = std::min(GetSystemMetrics(SM_CXVSCROLL), c.Width() / 2);
        return { c.right - 1 - w, c.top + 1, c.right - 1, c.bottom - 1 };
    }

    // The edit reports changes of its text while SetWindowText runs; the flag lets OnCommand tell
    // these from typing, so the parent gets no edit notifications for them.
    void SetEditText(const std::u16string& text)
    {
        if (!m_edit)
            return;
        m_settingEdit = true;
        plat::SetWindowText(m_edit, text);
        m_settingEdit = false;
    }

    // Sets the selection and copies its text into the edit; an index out of range clears both. It
    // sends no notification itself: callers acting for the user add CBN_SELCHANGE, message
    // handlers leave it out.
    void Select(int index)
    {
        m_selection = (index >= 0 && index < int(m_items.size())) ? index : -1;
        if (IsDropDown())
            SetEditText(m_selection >= 0 ? m_items[std::size_t(m_selection)].text : std::u16string());
        Invalidate(false);
    }

    void UpdateListScroll()
    {
        if (!m_list)
            return;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        // The range includes its last value, so it ends at count - 1. With 20 items and a page of
        // 8, the last position is 19 - 8 + 1 = 12, the same limit ScrollList uses.
        info.nMax = std::max(0, int(m_items.size()) - 1);
        info.nPage = UINT(VisibleItems());
        info.nPos = m_top;
        SetScrollInfo(m_list, SB_VERT, info, true);
    }

    // Must follow a change to the items: it brings the top index back into range, drops a
    // highlight past the end, and resizes a list that is down, since its height and place depend
    // on the item count.
    void ItemsChanged()
    {
        m_top = std::clamp(m_top, 0, std::max(0, int(m_items.size()) - VisibleItems()));
        if (m_highlight >= int(m_items.size()))
            m_highlight = -1;
        if (m_dropped && m_list) {
            Rect r = DroppedRect();
            plat::SetWindowPos(m_list, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
            UpdateListScroll();
            plat::InvalidateRect(m_list, nullptr, false);
        }
        Invalidate(false);
    }

    // Returns the index where the text went. An index out of range means the end, except that -1
    // in a CBS_SORT combo asks for the sorted place.
    int Insert(int index, std::u16string_view text)
    {
        std::size_t at = index < 0 || index > int(m_items.size()) ? m_items.size() : std::size_t(index);
        // The upper bound puts a text after those equal to it, so equal items keep the order they
        // were added in. It relies on the items being in folded order already.
        if (index == -1 && (GetStyle() & CBS_SORT))
            at = std::size_t(std::upper_bound(m_items.begin(), m_items.end(), text, [](std::u16string_view t, const Item& i) {
                return CompareFolded(t, i.text) < 0;
            }) - m_items.begin());
        m_items.insert(m_items.begin() + std::ptrdiff_t(at), Item { std::u16string(text), 0 });
        // Keeps the same item selected: with item 2 selected, an insertion at 1 makes it 3.
        if (m_selection >= int(at))
            ++m_selection;
        ItemsChanged();
        return int(at);
    }

    // Looks at the items after start, wraps round, and tries start itself last. With 5 items and
    // start 3 the order is 4, 0, 1, 2, 3; a start of -1 or past the end begins at 0. With no items
    // the loop does not run, so there is no division by zero.
    template<typename Match>
    LRESULT Find(WPARAM start, Match match) const
    {
        int n = int(m_items.size());
        int from = int(std::intptr_t(start));
        for (int k = 1; k <= n; ++k) {
            int i = ((from < 0 || from >= n ? -1 : from) + k) % n;
            if (match(m_items[std::size_t(i)].text))
                return i;
        }
        return CB_ERR;
    }

    // --- messages ---

    int OnCreate(CREATESTRUCT*)
    {
        Default();
        if (IsDropDown()) {
            Rect b = ButtonRect();
            Rect c;
            GetClientRect(&c);
            // With the button at 82 the edit is 79 wide and spans 2 to 81, one pixel short of the
            // button. The lower bounds keep a tiny combo from asking for a zero or negative size.
            m_edit = CreateWindowEx(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 2, 2,
                std::max(1, b.left - 3), std::max(1, c.Height() - 4), m_hWnd, kComboEditId);
            // Returning -1 from the create handler makes the creation of the whole combo fail.
            if (!m_edit)
                return -1;
            // The hook gets its combo before it starts to receive the edit's messages, so the
            // first key already finds it.
            m_editHook.combo = this;
            m_editHook.SubclassWindow(m_edit);
        }
        return 0;
    }

    void OnDestroy()
    {
        // The list is a pop-up owned by the root window, not a child of the combo, so it would
        // outlive the combo if it were not destroyed here.
        if (m_list && IsWindow(m_list))
            plat::DestroyWindow(m_list);
        m_list = nullptr;
        m_dropped = false;
        Default();
    }

    // OnPaint fills the whole client area, so erasing first would only add flicker.
    bool OnEraseBkgnd(DC*) { return true; }

    void OnSize(UINT, int width, int height)
    {
        if (m_edit) {
            Rect b = ButtonRect();
            // The same margins as in OnCreate; both must change together.
            plat::MoveWindow(m_edit, 2, 2, std::max(1, b.left - 3), std::max(1, height - 4), true);
        }
        (void)width;
        Invalidate(false);
    }

    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        if (!dc)
            return;
        Rect c;
        GetClientRect(&c);
        // The parent may choose the brush and set the text colour on the DC, so the ink is read
        // from the DC after this call.
        const Brush& fill = AskParentColours(m_hWnd, WM_CTLCOLOREDIT, dc.get(), COLOR_WINDOW);
        COLORREF ink = IsWindowEnabled() ? dc->GetTextColor() : GetSysColor(COLOR_GRAYTEXT);
        dc->FillRect(c, fill);
        dc->FrameRect(c, GetSysColorBrush(COLOR_BTNSHADOW));
        Rect b = ButtonRect();
        if (!IsDropDown()) {
            Rect field { c.left + 2, c.top + 2, b.left - 1, c.bottom - 2 };
            // The closed combo shows the focus by lighting its field; while the list is down, the
            // lit row there takes that role.
            bool focused = plat::GetFocus() == m_hWnd && !m_dropped;
            if (focused)
                dc->FillRect(field, GetSysColorBrush(COLOR_HIGHLIGHT));
            if (m_selection >= 0) {
                dc->SelectObject(ShownFont());
                dc->SetBkMode(TRANSPARENT);
                dc->SetTextColor(focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
                const std::u16string& text = m_items[std::size_t(m_selection)].text;
                int h = dc->GetTextExtent(u"M").cy;
                // Centres the text by the height of the font and does not clip it; text that runs
                // too far is covered by the strip and the button painted after it.
                dc->TextOut(field.left + 1, field.top + (field.Height() - h) / 2, text);
                // The text stops at the button.
                dc->FillRect({ b.left - 1, c.top + 1, b.left, c.bottom - 1 }, fill);
            }
        }
        dc->FillRect(b, GetSysColorBrush(COLOR_BTNFACE));
        dc->FrameRect(b, GetSysColorBrush(COLOR_BTNSHADOW));
        Brush arrow = Brush::CreateSolidBrush(GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        Brush oldBrush = dc->SelectObject(arrow);
        Pen pen = Pen::CreatePen(PS_SOLID, 1, GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        Pen oldPen = dc->SelectObject(pen);
        int cx = (b.left + b.right) / 2;
        int cy = (b.top + b.bottom) / 2;
        // A small triangle pointing down, 3 pixels to each side of the button's centre.
        std::array<Point, 3> p { Point { cx - 3, cy - 1 }, Point { cx + 3, cy - 1 }, Point { cx, cy + 2 } };
        dc->Polygon(p);
        // The old pen and brush go back before the local ones are destroyed at the end of the
        // function.
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }

    // With an edit the combo passes the focus on and selects the whole text. The parent then hears
    // CBN_SETFOCUS through the edit's EN_SETFOCUS, so sending it here as well would report it
    // twice.
    void OnSetFocus(HWND)
    {
        if (m_edit) {
            plat::SetFocus(m_edit);
            plat::SendMessage(m_edit, EM_SETSEL, 0, -1);
            return;
        }
        Invalidate(false);
        Notify(CBN_SETFOCUS);
    }

    void OnKillFocus(HWND to)
    {
        // Focus moving between the combo and its own edit does not leave the control, so the list
        // stays as it is.
        if (to && (to == m_edit || to == m_hWnd))
            return;
        CloseDrop(false);
        Invalidate(false);
        // A combo with an edit reports the loss from EN_KILLFOCUS in OnCommand.
        if (!m_edit)
            Notify(CBN_KILLFOCUS);
    }

    void OnEnable(bool enable)
    {
        if (!enable)
            CloseDrop(false);
        if (m_edit)
            plat::EnableWindow(m_edit, enable);
        Invalidate(false);
    }

    // Without an edit a press anywhere on the field works the list; with one, just the button
    // does, and the focus goes to the edit first so that typing lands there.
    void OnLButtonDown(UINT, Point pt)
    {
        if (!m_edit && plat::GetFocus() != m_hWnd)
            SetFocus();
        if (m_edit && !ButtonRect().Contains(pt))
            return;
        if (m_edit && plat::GetFocus() != m_edit)
            plat::SetFocus(m_edit);
        if (m_dropped)
            CloseDrop(false);
        else
            ShowDrop();
    }

    void OnKeyDown(UINT key, UINT, UINT)
    {
        HandleKey(key, false);
    }

    void OnSysKeyDown(UINT key, UINT, UINT)
    {
        if (!HandleKey(key, true))
            Default();
    }

    // Jumps to the next item that begins with the typed character, for combos without an edit. The
    // search starts after the current item, so repeating a key walks through the matches: with
    // Red, Rose and Blue and Red selected, r goes to Rose, then back to Red. While the list is
    // down this moves the highlight and leaves the selection until the list closes.
    void OnChar(UINT ch, UINT, UINT)
    {
        // Codes below 0x20 are control characters such as Enter and Escape, not text to search
        // for.
        if (m_edit || ch < 0x20 || m_items.empty())
            return;
        std::u16string prefix(1, char16_t(ch));
        int from = m_dropped ? m_highlight : m_selection;
        LRESULT found = Find(WPARAM(std::intptr_t(from)), [&](const std::u16string& t) { return StartsWithFolded(t, prefix); });
        if (found == CB_ERR)
            return;
        if (m_dropped) {
            SetHighlight(int(found));
        } else if (int(found) != m_selection) {
            Select(int(found));
            Notify(CBN_SELCHANGE);
        }
    }

    // Translates the edit's notifications into the combo's own codes for the parent. Commands from
    // other windows, or sent to a combo without an edit, are answered with 0 and dropped.
    LRESULT OnCommand(WPARAM wp, LPARAM lp)
    {
        if (!m_edit || LParamToPtr<WindowObject>(lp) != m_edit)
            return 0;
        switch (HIWORD(wp)) {
        case EN_UPDATE:
            if (!m_settingEdit)
                Notify(CBN_EDITUPDATE);
            break;
        case EN_CHANGE:
            if (!m_settingEdit)
                Notify(CBN_EDITCHANGE);
            break;
        case EN_SETFOCUS:
            Notify(CBN_SETFOCUS);
            break;
        case EN_KILLFOCUS: {
            HWND to = plat::GetFocus();
            // Focus that went to the combo itself comes straight back to the edit through
            // OnSetFocus, so the list is not closed for it.
            if (to != m_hWnd) {
                CloseDrop(false);
                Notify(CBN_KILLFOCUS);
            }
            break;
        }
        default:
            break;
        }
        return 0;
    }

    LRESULT OnGetDlgCode(WPARAM, LPARAM lp) { return DialogCode(LParamToPtr<const MSG>(lp)); }

    LRESULT OnSetFont(WPARAM wp, LPARAM lp)
    {
        LRESULT r = Default();
        // The cached row height belongs to the old font; zero makes the next use measure again.
        m_itemHeight = 0;
        if (m_edit)
            plat::SendMessage(m_edit, WM_SETFONT, wp, lp);
        if (m_list)
            plat::SendMessage(m_list, WM_SETFONT, wp, 0);
        Invalidate(false);
        return r;
    }

    // With an edit the text is simply set. Without one it has to equal an item, ignoring ASCII
    // case, which is then selected; if none matches, the selection stays and the result is CB_ERR.
    LRESULT OnSetText(WPARAM, LPARAM lp)
    {
        const char16_t* text = LParamToPtr<const char16_t>(lp);
        std::u16string t = text ? std::u16string(text) : std::u16string();
        if (m_edit) {
            SetEditText(t);
            return 1;
        }
        LRESULT found = Find(WPARAM(std::intptr_t(-1)), [&](const std::u16string& s) { return CompareFolded(s, t) == 0; });
        if (found == CB_ERR)
            return CB_ERR;
        Select(int(found));
        return 1;
    }

    std::u16string Text() const
    {
        if (m_edit)
            return plat::GetWindowText(m_edit);
        return m_selection >= 0 ? m_items[std::size_t(m_selection)].text : std::u16string();
    }

    LRESULT OnGetText(WPARAM size, LPARAM lp)
    {
        char16_t* buffer = LParamToPtr<char16_t>(lp);
        if (!buffer || size == 0)
            return 0;
        std::u16string t = Text();
        // The size counts the closing null, so a size of 4 copies "Hel" of "Hello" and returns 3.
        // The test for size 0 above keeps this subtraction from wrapping.
        std::size_t n = std::min<std::size_t>(t.size(), std::size_t(size) - 1);
        std::copy_n(t.data(), n, buffer);
        buffer[n] = u'\0';
        return LRESULT(n);
    }

    LRESULT OnGetTextLength(WPARAM, LPARAM) { return LRESULT(Text().size()); }

    LRESULT OnAddString(WPARAM, LPARAM lp)
    {
        const char16_t* text = LParamToPtr<const char16_t>(lp);
        return Insert(-1, text ? text : u"");
    }

    LRESULT OnInsertString(WPARAM index, LPARAM lp)
    {
        const char16_t* text = LParamToPtr<const char16_t>(lp);
        int i = int(std::intptr_t(index));
        if (i < -1 || i > int(m_items.size()))
            return CB_ERR;
        // Turns -1 into the actual end, because Insert would take -1 as a request for the sorted
        // place; an explicit insertion thus ignores CBS_SORT.
        return Insert(i == -1 ? int(m_items.size()) : i, text ? text : u"");
    }

    LRESULT OnDeleteString(WPARAM index, LPARAM)
    {
        // The index is unsigned, so a negative one sent by a caller is a huge value and fails here
        // too.
        if (index >= m_items.size())
            return CB_ERR;
        m_items.erase(m_items.begin() + std::ptrdiff_t(index));
        // Deleting the selected item leaves nothing selected; deleting an earlier one moves the
        // selection down, so 3 becomes 2 when item 1 goes.
        if (m_selection == int(index))
            m_selection = -1;
        else if (m_selection > int(index))
            --m_selection;
        ItemsChanged();
        return LRESULT(m_items.size());
    }

    LRESULT OnResetContent(WPARAM, LPARAM)
    {
        m_items.clear();
        m_selection = -1;
        m_highlight = -1;
        m_top = 0;
        if (m_edit)
            SetEditText({});
        ItemsChanged();
        return 0;
    }

    LRESULT OnGetCount(WPARAM, LPARAM) { return LRESULT(m_items.size()); }
    LRESULT OnGetCurSel(WPARAM, LPARAM) { return m_selection; }

    // An invalid index, -1 included, clears the selection and returns CB_ERR, so that result alone
    // does not mean that nothing changed. If the list is down, the highlight follows.
    LRESULT OnSetCurSel(WPARAM index, LPARAM)
    {
        int i = int(std::intptr_t(index));
        bool valid = i >= 0 && i < int(m_items.size());
        Select(valid ? i : -1);
        if (m_dropped)
            SetHighlight(m_selection);
        return valid ? i : CB_ERR;
    }

    // The message carries no buffer size. The caller must provide room for the length from
    // CB_GETLBTEXTLEN plus one for the closing null, as CComboBox::GetLBText does.
    LRESULT OnGetLBText(WPARAM index, LPARAM lp)
    {
        char16_t* buffer = LParamToPtr<char16_t>(lp);
        if (index >= m_items.size() || !buffer)
            return CB_ERR;
        const std::u16string& t = m_items[index].text;
        std::copy(t.begin(), t.end(), buffer);
        buffer[t.size()] = u'\0';
        return LRESULT(t.size());
    }

    LRESULT OnGetLBTextLen(WPARAM index, LPARAM)
    {
        return index < m_items.size() ? LRESULT(m_items[index].text.size()) : CB_ERR;
    }

    LRESULT OnFindString(WPARAM start, LPARAM lp)
    {
        const char16_t* text = LParamToPtr<const char16_t>(lp);
        std::u16string_view prefix = text ? text : u"";
        return Find(start, [&](const std::u16string& t) { return StartsWithFolded(t, prefix); });
    }

    LRESULT OnFindStringExact(WPARAM start, LPARAM lp)
    {
        const char16_t* text = LParamToPtr<const char16_t>(lp);
        std::u16string_view whole = text ? text : u"";
        return Find(start, [&](const std::u16string& t) { return CompareFolded(t, whole) == 0; });
    }

    // Selects by prefix, not by whole text, and leaves the selection alone when nothing matches.
    LRESULT OnSelectString(WPARAM start, LPARAM lp)
    {
        LRESULT found = OnFindString(start, lp);
        if (found != CB_ERR)
            Select(int(found));
        return found;
    }

    LRESULT OnGetItemData(WPARAM index, LPARAM)
    {
        return index < m_items.size() ? LRESULT(m_items[index].data) : CB_ERR;
    }

    LRESULT OnSetItemData(WPARAM index, LPARAM data)
    {
        if (index >= m_items.size())
            return CB_ERR;
        m_items[index].data = UINT_PTR(data);
        return 0;
    }

    // Hiding the list by message counts as a cancel, so a row that was merely lit is not selected.
    LRESULT OnShowDropDown(WPARAM show, LPARAM)
    {
        if (show)
            ShowDrop();
        else
            CloseDrop(false);
        return 1;
    }

    LRESULT OnGetDroppedState(WPARAM, LPARAM) { return m_dropped ? 1 : 0; }

    LRESULT OnGetDroppedControlRect(WPARAM, LPARAM lp)
    {
        if (Rect* r = LParamToPtr<Rect>(lp))
            *r = DroppedRect();
        return 1;
    }

    // Without an edit there is no typing to limit, so the message fails.
    LRESULT OnLimitText(WPARAM count, LPARAM)
    {
        if (!m_edit)
            return CB_ERR;
        plat::SendMessage(m_edit, EM_SETLIMITTEXT, count, 0);
        return 1;
    }

    std::vector<Item> m_items;
    // An index into m_items, or -1 for none. Code that changes the items has to adjust it, since
    // painting and Text use it without a check against the size.
    int m_selection = -1;
    int m_highlight = -1;
    int m_top = 0;
    bool m_dropped = false;
    bool m_settingEdit = false;
    HWND m_edit = nullptr;
    HWND m_list = nullptr;
    // Mutable because ItemHeight is const but fills it in on first use.
    mutable int m_itemHeight = 0;
    ComboEditHook m_editHook;
};

// --- the list ---

const MessageMap& DropList::GetMessageMap() const
{
    static const MessageMap map(&CWnd::GetMessageMap(), {
        on::Create(&DropList::OnCreate),
        on::EraseBkgnd(&DropList::OnEraseBkgnd),
        on::Paint(&DropList::OnPaint),
        on::MouseMove(&DropList::OnMouseMove),
        on::LButtonDown(&DropList::OnLButtonDown),
        on::LButtonDblClk(&DropList::OnLButtonDown),
        on::LButtonUp(&DropList::OnLButtonUp),
        on::CaptureChanged(&DropList::OnCaptureChanged),
        on::Message(WM_VSCROLL, &DropList::OnVScroll),
    });
    return map;
}

int DropList::OnCreate(CREATESTRUCT* cs)
{
    // CreateWindowEx in ShowDrop passes the combo itself as the creation parameter.
    m_combo = static_cast<ComboControl*>(cs->lpCreateParams);
    return 0;
}

bool DropList::Inside(Point pt) const
{
    Rect c;
    GetClientRect(&c);
    return c.Contains(pt);
}

void DropList::OnPaint()
{
    CPaintDC dc(m_hWnd);
    if (!dc || !m_combo)
        return;
    Rect view = ScrollViewRect(m_hWnd);
    // The colours are asked for in the combo's name, so its parent answers although the list is a
    // window of its own.
    const Brush& fill = AskParentColours(m_combo->m_hWnd, WM_CTLCOLORLISTBOX, dc.get(), COLOR_WINDOW);
    COLORREF ink = dc->GetTextColor();
    dc->FillRect(view, fill);
    dc->SelectObject(m_combo->ShownFont());
    dc->SetBkMode(TRANSPARENT);
    int h = m_combo->ItemHeight();
    const auto& items = m_combo->Items();
    // Paints from the top index down and stops after the row limit. With top 3 and rows of 18,
    // item 5 is row 2 and covers 36 to 54 below the top of the view.
    for (int i = m_combo->TopIndex(), row = 0; i < int(items.size()) && row < kMaxShownItems; ++i, ++row) {
        Rect r { view.left, view.top + row * h, view.right, view.top + (row + 1) * h };
        bool lit = i == m_combo->Highlight();
        if (lit)
            dc->FillRect(r, GetSysColorBrush(COLOR_HIGHLIGHT));
        dc->SetTextColor(lit ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
        dc->TextOut(r.left + 2, r.top + 1, items[std::size_t(i)].text);
    }
    DrawScrollBars(m_hWnd, *dc);
}

void DropList::OnMouseMove(UINT, Point pt)
{
    // While the thumb or an arrow of the scroll bar is held, mouse moves belong to it, even when
    // they pass over the rows.
    if (m_scroll.Tracking()) {
        m_scroll.Move(pt);
        return;
    }
    Rect view = ScrollViewRect(m_hWnd);
    if (m_combo && view.Contains(pt))
        m_combo->SetHighlight(m_combo->TopIndex() + (pt.y - view.top) / m_combo->ItemHeight());
}

void DropList::OnLButtonDown(UINT, Point pt)
{
    if (!m_combo)
        return;
    // The capture brings presses from outside here as well; such a press cancels the list.
    if (!Inside(pt)) {
        m_combo->CloseDrop(false);
        return;
    }
    m_pressedInside = true;
    // The scroll bar gets the first chance at a press; one it does not take lights the row under
    // it.
    if (!m_scroll.Press(m_hWnd, pt))
        OnMouseMove(0, pt);
}

// Choosing happens on release, not on press, so a drag from the combo's button onto a row selects
// it in one movement.
void DropList::OnLButtonUp(UINT, Point pt)
{
    if (!m_combo)
        return;
    if (m_scroll.Tracking()) {
        m_scroll.Release(pt);
        return;
    }
    Rect view = ScrollViewRect(m_hWnd);
    if (view.Contains(pt)) {
        m_pressedInside = false;
        // Lights the row under the release first, because CloseDrop picks the highlighted item and
        // not a position.
        OnMouseMove(0, pt);
        m_combo->CloseDrop(true);
        return;
    }
    // The release of the press that dropped the list: it stays down.
    if (!Inside(pt) && m_combo->Dropped())
        plat::SetCapture(m_hWnd);
}

// Without the capture the list would no longer notice clicks elsewhere, so losing it to another
// window closes the list as a cancel. The test for Dropped ends the case where CloseDrop itself
// released it.
void DropList::OnCaptureChanged(HWND to)
{
    m_scroll.Cancel();
    if (to != m_hWnd && m_combo && m_combo->Dropped())
        m_combo->CloseDrop(false);
}

LRESULT DropList::OnVScroll(WPARAM wp, LPARAM)
{
    if (!m_combo)
        return 0;
    // The highest top index that still fills the rows: 20 items with 8 showing give 12, and a list
    // that fits gives 0.
    int last = std::max(0, int(m_combo->Items().size()) - m_combo->VisibleItems());
    // An empty result means that the request moves nothing, so the list is not repainted.
    if (std::optional<int> top
        = ScrolledPosition(m_hWnd, SB_VERT, LOWORD(wp), m_combo->TopIndex(), m_combo->VisibleItems(), last))
        m_combo->ScrollList(*top);
    return 0;
}

// --- the edit's keys ---

const MessageMap& ComboEditHook::GetMessageMap() const
{
    static const MessageMap map(&CWnd::GetMessageMap(), {
        on::KeyDown(&ComboEditHook::OnKeyDown),
        on::SysKeyDown(&ComboEditHook::OnSysKeyDown),
        on::Message(WM_GETDLGCODE, &ComboEditHook::OnGetDlgCode),
    });
    return map;
}

// The combo sees the key before the edit does; a key it takes, such as an arrow, does not reach
// the edit. Others go on to Default for normal editing.
void ComboEditHook::OnKeyDown(UINT key, UINT, UINT)
{
    if (!combo || !combo->HandleKey(key, false))
        Default();
}

void ComboEditHook::OnSysKeyDown(UINT key, UINT, UINT)
{
    if (!combo || !combo->HandleKey(key, true))
        Default();
}

LRESULT ComboEditHook::OnGetDlgCode(WPARAM, LPARAM lp)
{
    // Adds the combo's wishes to those of the edit, so the edit keeps what it asks for itself.
    LRESULT code = Default();
    if (combo)
        code |= combo->DialogCode(LParamToPtr<const MSG>(lp));
    return code;
}

// Gives the class name its factory: a window of class ComboBox gets a ComboControl, just as the
// class below gives a list window its DropList. CComboBox::Create relies on this name.
const BuiltInWindowClass kComboClass({ CS_DBLCLKS | CS_PARENTDC, nullptr, LoadSystemCursor(IDC_ARROW), Brush(),
                                         u"ComboBox" },
    [] { return std::make_unique<ComboControl>(); });
const BuiltInWindowClass kDropListClass({ CS_SAVEBITS, nullptr, LoadSystemCursor(IDC_ARROW), Brush(), kListClass },
    [] { return std::make_unique<DropList>(); });

} // namespace

bool CComboBox::Create(DWORD style, const Rect& rect, HWND parent, int id)
{
    return CWnd::Create(u"ComboBox", u"", style, rect, parent, id);
}

int CComboBox::AddString(std::u16string_view text)
{
    // The message passes a bare pointer and the handler reads up to a null, which a string view
    // need not have; the copy adds one. The other calls that send text copy it for the same
    // reason.
    std::u16string t = std::u16string(text);
    return int(SendMessage(CB_ADDSTRING, 0, PtrToLParam(t.c_str())));
}

// An index of -1 appends without sorting; use AddString for the sorted place.
int CComboBox::InsertString(int index, std::u16string_view text)
{
    std::u16string t = std::u16string(text);
    return int(SendMessage(CB_INSERTSTRING, WPARAM(std::intptr_t(index)), PtrToLParam(t.c_str())));
}

int CComboBox::DeleteString(UINT index) { return int(SendMessage(CB_DELETESTRING, index, 0)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return int(plat::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return int(plat::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0)); }
int CComboBox::SetCurSel(int index) { return int(SendMessage(CB_SETCURSEL, WPARAM(std::intptr_t(index)), 0)); }

std::u16string CComboBox::GetLBText(int index) const
{
    LRESULT n = plat::SendMessage(m_hWnd, CB_GETLBTEXTLEN, WPARAM(std::intptr_t(index)), 0);
    if (n < 0)
        return {};
    // One unit more than the length, for the closing null that the handler writes; the resize
    // below cuts it off again. A bad index has already returned an empty string.
    std::u16string t(std::size_t(n) + 1, u'\0');
    plat::SendMessage(m_hWnd, CB_GETLBTEXT, WPARAM(std::intptr_t(index)), PtrToLParam(t.data()));
    t.resize(std::size_t(n));
    return t;
}

int CComboBox::GetLBTextLen(int index) const
{
    return int(plat::SendMessage(m_hWnd, CB_GETLBTEXTLEN, WPARAM(std::intptr_t(index)), 0));
}

// The search begins after startAfter and wraps round, so pass -1 to start with the first item.
int CComboBox::FindString(int startAfter, std::u16string_view text) const
{
    std::u16string t = std::u16string(text);
    return int(plat::SendMessage(m_hWnd, CB_FINDSTRING, WPARAM(std::intptr_t(startAfter)), PtrToLParam(t.c_str())));
}

int CComboBox::FindStringExact(int startAfter, std::u16string_view text) const
{
    std::u16string t = std::u16string(text);
    return int(plat::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, WPARAM(std::intptr_t(startAfter)), PtrToLParam(t.c_str())));
}

int CComboBox::SelectString(int startAfter, std::u16string_view text)
{
    std::u16string t = std::u16string(text);
    return int(SendMessage(CB_SELECTSTRING, WPARAM(std::intptr_t(startAfter)), PtrToLParam(t.c_str())));
}

// A bad index gives CB_ERR converted to an unsigned value, which cannot be told from an item that
// stores that same value.
UINT_PTR CComboBox::GetItemData(int index) const
{
    return UINT_PTR(plat::SendMessage(m_hWnd, CB_GETITEMDATA, WPARAM(std::intptr_t(index)), 0));
}

int CComboBox::SetItemData(int index, UINT_PTR data)
{
    return int(SendMessage(CB_SETITEMDATA, WPARAM(std::intptr_t(index)), LPARAM(data)));
}

void CComboBox::ShowDropDown(bool show) { SendMessage(CB_SHOWDROPDOWN, show ? 1 : 0, 0); }
bool CComboBox::GetDroppedState() const { return plat::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0) != 0; }

void CComboBox::GetDroppedControlRect(Rect* rect) const
{
    plat::SendMessage(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, PtrToLParam(rect));
}

// Negative counts are sent as 0; the result is false for a combo without an edit.
bool CComboBox::LimitText(int count) { return SendMessage(CB_LIMITTEXT, WPARAM(std::max(0, count)), 0) == 1; }

} // namespace plat
