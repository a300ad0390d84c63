/*
 * Shows a popup menu in its own window and runs a nested message loop until an item is chosen or
 * the menu is cancelled. TrackPopupMenu keeps the window object on its stack, publishes it in a
 * thread-local pointer, measures the items, creates the window at that size and takes the mouse
 * and the keys. The input handlers only move the highlight or end the tracking through Finish; the
 * code after the loop restores capture and focus and reports the result. Items are read from the
 * menu handle each time while their rectangles stay as measured, so indexes are checked against
 * both lists.
 */
#include "platform/ui/popup_menu.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/pen.h"
#include "platform/ui/cmenu.h"
#include "platform/ui/control_support.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/input.h"
#include "platform/ui/menu_internal.h"
#include "platform/ui/message_pump.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_object.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <algorithm>
#include <array>

namespace plat {

namespace {

// With CS_DBLCLKS the second of two quick presses arrives as a double-click message, which is why
// the message map sends those to OnButtonDown too.
const BuiltInWindowClass kMenuWindowClass({ CS_DBLCLKS | CS_SAVEBITS, nullptr, LoadSystemCursor(IDC_ARROW), Brush(),
    kPopupMenuClass });

// The frame the menu draws inside its client area; owner-drawn items may
// paint over it (the bitmap menus grow their pictures into it).
constexpr int kFrame = 2;
constexpr int kSeparatorHeight = 8;
constexpr int kTextMargin = 4;
// Kept free at the right of every text item, with or without an arrow, so that the accelerators of
// all rows end at the same x.
constexpr int kArrowSpace = 16;

// The low word is the width. Measuring and drawing both use it, so the text starts where the
// measured width expects it.
int CheckWidth()
{
    return LOWORD(std::uintptr_t(GetMenuCheckMarkDimensions()));
}

// The shown text: "&" marks a mnemonic ("&&" is one "&"); a tab starts the
// right-aligned accelerator.
struct ItemText {
    std::u16string label;
    std::u16string accelerator;
};

// For example "&Save && Quit\tCtrl+Q" gives the label "Save & Quit" and the accelerator "Ctrl+Q".
// Only the first tab splits, a later one stays in the accelerator, and a single "&" at the end is
// dropped.
ItemText SplitItemText(const std::u16string& text)
{
    ItemText out;
    std::u16string* target = &out.label;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\t' && target == &out.label) {
            target = &out.accelerator;
            continue;
        }
        if (c == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                target->push_back(u'&');
                ++i;
            }
            continue;
        }
        target->push_back(c);
    }
    return out;
}

bool IsChoosable(const MenuItemRecord& item)
{
    return !item.popup && !(item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

class PopupMenuWindow;
// Points at an object on the stack of TrackPopupMenu, so each way out of that function after
// setting it must clear it. While it is set, a second call on the same thread is refused.
thread_local PopupMenuWindow* t_tracking = nullptr;

class PopupMenuWindow final : public CWnd {
public:
    PopupMenuWindow(HMENU menu, HWND owner, UINT flags)
        : m_menu(menu)
        , m_owner(owner)
        , m_flags(flags)
    {
    }

    HMENU Menu() const { return m_menu; }
    HWND Owner() const { return m_owner; }
    bool Done() const { return m_done; }
    UINT Chosen() const { return m_chosen; }
    const std::vector<Rect>& ItemRects() const { return m_rects; }

    // Item sizes (owner-drawn ones asked for) and the window size.
    Size Measure()
    {
        // The menu has no window yet, so the text is measured on a separate context with the same
        // font DrawItem selects.
        std::unique_ptr<DC> dc = MeasuringDC(Font::Default());
        TextMetric tm;
        dc->GetTextMetrics(&tm);
        int check = CheckWidth();
        int textRow = std::max(GetSystemMetrics(SM_CYMENU), tm.tmHeight + 4);
        std::vector<Size> sizes;
        int width = 0;
        for (std::size_t i = 0; i < Items().size(); ++i) {
            // A copy, because the owner's WM_MEASUREITEM handler may change the menu and leave a
            // reference into its item list dangling. The loop condition asks for the current size
            // for the same reason.
            MenuItemRecord item = Items()[i];
            Size s;
            if (item.flags & MF_SEPARATOR) {
                s = { 0, kSeparatorHeight };
            } else if (item.flags & MF_OWNERDRAW) {
                MEASUREITEMSTRUCT mis;
                mis.CtlType = ODT_MENU;
                mis.itemID = item.id;
                // The height starts at the system's menu height, so an owner that sets only the
                // width still gets a usable row.
                mis.itemHeight = UINT(GetSystemMetrics(SM_CYMENU));
                mis.itemData = item.itemData;
                MeasureOwnerDrawn(item, &mis);
                // The platform adds the check-mark space to what the owner asked.
                s = { int(mis.itemWidth) + check, int(mis.itemHeight) };
            } else {
                ItemText t = SplitItemText(item.text);
                int w = check + kTextMargin + dc->GetTextExtent(t.label).cx + kArrowSpace;
                if (!t.accelerator.empty())
                    w += dc->GetTextExtent(t.accelerator).cx + 2 * kTextMargin;
                s = { w, textRow };
            }
            width = std::max(width, s.cx);
            sizes.push_back(s);
        }
        m_rects.clear();
        int y = kFrame;
        for (const Size& s : sizes) {
            // All rows get the width of the widest. With heights 20, 8 and 20 the tops are 2, 22
            // and 30, the last row ends at 50 and the window is 52 high.
            m_rects.push_back({ kFrame, y, kFrame + width, y + s.cy });
            y += s.cy;
        }
        return { width + 2 * kFrame, y + kFrame };
    }

    const MessageMap& GetMessageMap() const override
    {
        // WM_DESTROY leads to Cancel as well, so the loop also ends when something else destroys
        // the menu's window.
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::EraseBkgnd(&PopupMenuWindow::OnEraseBkgnd),
            on::Paint(&PopupMenuWindow::OnPaint),
            on::MouseMove(&PopupMenuWindow::OnMouseMove),
            on::LButtonDown(&PopupMenuWindow::OnButtonDown),
            on::LButtonDblClk(&PopupMenuWindow::OnButtonDown),
            on::RButtonDown(&PopupMenuWindow::OnButtonDown),
            on::RButtonDblClk(&PopupMenuWindow::OnButtonDown),
            on::LButtonUp(&PopupMenuWindow::OnLButtonUp),
            on::RButtonUp(&PopupMenuWindow::OnRButtonUp),
            on::KeyDown(&PopupMenuWindow::OnKeyDown),
            on::SysKeyDown(&PopupMenuWindow::OnSysKeyDown),
            on::CaptureChanged(&PopupMenuWindow::OnCaptureChanged),
            on::Message(WM_CANCELMODE, &PopupMenuWindow::OnCancelMode),
            on::Destroy(&PopupMenuWindow::Cancel),
        });
        return map;
    }

    void Cancel()
    {
        // The first result stands: a cancel that arrives after a choice, such as from the capture
        // being released or the window destroyed, must not reset the chosen id to 0.
        if (!m_done)
            Finish(0);
    }

private:
    const std::vector<MenuItemRecord>& Items() const
    {
        static const std::vector<MenuItemRecord> none;
        // The menu may be destroyed while it shows; the items then read as an empty list and the
        // index checks elsewhere stop drawing and choosing.
        MenuObject* m = LiveMenu(m_menu);
        return m ? m->items : none;
    }

    // The owner first; what it leaves (result 0) goes to the menu's object.
    void MeasureOwnerDrawn(const MenuItemRecord&, MEASUREITEMSTRUCT* mis)
    {
        // The message is sent, not posted, because the owner writes the size through the pointer
        // to the caller's local structure.
        LRESULT handled = IsWindow(m_owner) ? plat::SendMessage(m_owner, WM_MEASUREITEM, 0, PtrToLParam(mis)) : 0;
        if (!handled)
            if (CMenu* object = CMenu::FromHandlePermanent(m_menu))
                object->MeasureItem(mis);
    }

    void DrawOwnerDrawn(DRAWITEMSTRUCT* dis)
    {
        LRESULT handled = IsWindow(m_owner) ? plat::SendMessage(m_owner, WM_DRAWITEM, 0, PtrToLParam(dis)) : 0;
        if (!handled)
            if (CMenu* object = CMenu::FromHandlePermanent(m_menu))
                object->DrawItem(dis);
    }

    UINT ItemState(std::size_t index, const MenuItemRecord& item) const
    {
        UINT state = 0;
        if (int(index) == m_selected)
            state |= ODS_SELECTED;
        if (item.flags & MF_GRAYED)
            state |= ODS_GRAYED;
        if (item.flags & MF_DISABLED)
            state |= ODS_DISABLED;
        if (item.flags & MF_CHECKED)
            state |= ODS_CHECKED;
        return state;
    }

    void DrawItem(DC& dc, std::size_t index, UINT action)
    {
        // The menu may have gained or lost items since Measure, so the index must fit both lists.
        if (index >= m_rects.size() || index >= Items().size())
            return;
        const MenuItemRecord item = Items()[index];
        const Rect& r = m_rects[index];
        if (item.flags & MF_OWNERDRAW) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_MENU;
            dis.itemID = item.id;
            dis.itemAction = action;
            dis.itemState = ItemState(index, item);
            dis.hDC = &dc;
            dis.rcItem = r;
            dis.itemData = item.itemData;
            DrawOwnerDrawn(&dis);
            return;
        }
        if (item.flags & MF_SEPARATOR) {
            dc.FillRect(r, GetSysColorBrush(COLOR_MENU));
            // Two one-pixel lines around the middle: a separator 8 high with top 22 gets its
            // shadow at y 25 and its highlight at y 26.
            int y = r.top + r.Height() / 2 - 1;
            dc.FillRect({ r.left + 1, y, r.right - 1, y + 1 }, GetSysColorBrush(COLOR_BTNSHADOW));
            dc.FillRect({ r.left + 1, y + 1, r.right - 1, y + 2 }, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            return;
        }
        bool selected = int(index) == m_selected;
        bool inactive = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        // Fills the whole row first, so Select can redraw an item over its old state without
        // erasing.
        dc.FillRect(r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
        // An inactive item keeps gray text even while it is highlighted; only its background
        // changes.
        COLORREF ink = inactive ? GetSysColor(COLOR_GRAYTEXT)
                                : GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        dc.SelectObject(Font::Default());
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(ink);
        ItemText t = SplitItemText(item.text);
        // Centres on the height of one fixed letter, not of the label, so all rows place their
        // text alike.
        int textHeight = dc.GetTextExtent(u"M").cy;
        int ty = r.top + (r.Height() - textHeight) / 2;
        int check = CheckWidth();
        dc.TextOut(r.left + check + kTextMargin, ty, t.label);
        if (!t.accelerator.empty()) {
            int w = dc.GetTextExtent(t.accelerator).cx;
            dc.TextOut(r.right - kArrowSpace - w, ty, t.accelerator);
        }
        Pen pen = Pen::CreatePen(PS_SOLID, 1, ink);
        // OnPaint draws all rows with one context, so the previous pen is kept and put back before
        // the local one goes away.
        Pen oldPen = dc.SelectObject(pen);
        int cy = r.top + r.Height() / 2;
        if (item.flags & MF_CHECKED) {
            // A tick in the check-mark space, two pixels thick.
            int x = r.left + check / 2 - 3;
            // Draws the same stroke twice, the second time one pixel lower, which gives the
            // thickness.
            for (int d = 0; d < 2; ++d) {
                dc.MoveTo(x, cy - 1 + d);
                dc.LineTo(x + 2, cy + 1 + d);
                dc.LineTo(x + 7, cy - 4 + d);
            }
        }
        if (item.popup) {
            Brush brush = Brush::CreateSolidBrush(ink);
            Brush oldBrush = dc.SelectObject(brush);
            int x = r.right - kArrowSpace / 2 - 2;
            // The tip points right. The triangle spans r.right - 10 to r.right - 6, inside the
            // space left free by kArrowSpace.
            std::array<Point, 3> arrow { Point { x, cy - 4 }, Point { x + 4, cy }, Point { x, cy + 4 } };
            dc.Polygon(arrow);
            dc.SelectObject(oldBrush);
        }
        dc.SelectObject(oldPen);
    }

    // OnPaint fills the whole client area itself, so there is nothing to erase first.
    bool OnEraseBkgnd(DC*) { return true; }

    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        if (!dc)
            return;
        Rect client;
        GetClientRect(&client);
        dc->FillRect(client, GetSysColorBrush(COLOR_MENU));
        dc->FrameRect(client, GetSysColorBrush(COLOR_3DDKSHADOW));
        // The dark outer line and this light inner one are together the kFrame pixels that Measure
        // leaves around the items.
        dc->FrameRect({ 1, 1, client.right - 1, client.bottom - 1 }, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        for (std::size_t i = 0; i < m_rects.size(); ++i)
            DrawItem(*dc, i, ODA_DRAWENTIRE);
    }

    int ItemAt(Point pt) const
    {
        // Grayed and disabled items count, so they can be highlighted; separators and the frame
        // give -1.
        for (std::size_t i = 0; i < m_rects.size() && i < Items().size(); ++i)
            if (m_rects[i].Contains(pt) && !(Items()[i].flags & MF_SEPARATOR))
                return int(i);
        return -1;
    }

    void Select(int index)
    {
        // Called for every mouse move, so staying on one item must not redraw it or send the owner
        // another WM_DRAWITEM.
        if (index == m_selected)
            return;
        int old = m_selected;
        // Must change before the two DrawItem calls, since they read m_selected: the old item then
        // draws plain and the new one highlighted.
        m_selected = index;
        std::unique_ptr<DC> dc = GetDC();
        if (!dc)
            return;
        if (old >= 0)
            DrawItem(*dc, std::size_t(old), ODA_SELECT);
        if (index >= 0)
            DrawItem(*dc, std::size_t(index), ODA_SELECT);
    }

    void Choose(int index)
    {
        // Index -1 means no item under the pointer or no highlight. An item that cannot be chosen
        // leaves the menu open, as nothing calls Finish.
        if (index < 0 || std::size_t(index) >= Items().size() || !IsChoosable(Items()[std::size_t(index)]))
            return;
        Finish(Items()[std::size_t(index)].id);
    }

    // Ends the tracking; the posted no-op wakes the loop when this came
    // from a sent message (a destroyed owner, WM_CANCELMODE).
    void Finish(UINT chosen)
    {
        m_chosen = chosen;
        m_done = true;
        plat::PostMessage(nullptr, WM_NULL, 0, 0);
    }

    bool Inside(Point pt) const
    {
        // With the capture held, points outside the window arrive too, in client coordinates that
        // may be negative or beyond the size.
        Rect client;
        plat::GetClientRect(m_hWnd, &client);
        return client.Contains(pt);
    }

    void OnMouseMove(UINT, Point pt) { Select(ItemAt(pt)); }

    void OnButtonDown(UINT, Point pt)
    {
        if (!Inside(pt))
            Cancel();
        else
            Select(ItemAt(pt));
    }

    // A release outside the menu (of the press that opened it) keeps the
    // menu open, so it takes back the capture the layer would let go.
    void OnButtonUp(Point pt, bool chooses)
    {
        if (!Inside(pt))
            plat::SetCapture(m_hWnd);
        else if (chooses)
            Choose(ItemAt(pt));
    }

    void OnLButtonUp(UINT, Point pt) { OnButtonUp(pt, true); }
    // Without TPM_RIGHTBUTTON a right release chooses nothing, but one outside the menu still
    // takes the capture back.
    void OnRButtonUp(UINT, Point pt) { OnButtonUp(pt, (m_flags & TPM_RIGHTBUTTON) != 0); }

    // The next item that is not a separator, round the menu; -1 when none.
    int Step(int from, int direction) const
    {
        // With 4 items and a separator at 1, Down from 0 passes 1 and gives 2, and Up from 0 gives
        // (0 - 1 + 4) % 4 = 3. With no highlight, Down starts at 0 and Up at 3. At most n steps
        // are tried, so a menu of separators ends with -1.
        int n = int(Items().size());
        if (n == 0)
            return -1;
        int i = from;
        for (int k = 0; k < n; ++k) {
            i = i < 0 ? (direction > 0 ? 0 : n - 1) : (i + direction + n) % n;
            if (!(Items()[std::size_t(i)].flags & MF_SEPARATOR))
                return i;
        }
        return -1;
    }

    void OnKeyDown(UINT key, UINT, UINT)
    {
        switch (key) {
        case VK_DOWN:
            Select(Step(m_selected, 1));
            break;
        case VK_UP:
            Select(Step(m_selected, -1));
            break;
        case VK_RETURN:
            Choose(m_selected);
            break;
        case VK_ESCAPE:
            Cancel();
            break;
        default:
            break;
        }
    }

    // Cancels on each system key press, so Alt closes the menu whether pressed alone or with
    // another key.
    void OnSysKeyDown(UINT, UINT, UINT) { Cancel(); }
    void OnCaptureChanged(HWND) { Cancel(); }

    LRESULT OnCancelMode(WPARAM, LPARAM)
    {
        Cancel();
        return 0;
    }

    HMENU m_menu;
    HWND m_owner;
    UINT m_flags;
    std::vector<Rect> m_rects;
    // -1 while nothing is highlighted.
    int m_selected = -1;
    bool m_done = false;
    UINT m_chosen = 0;
};

// Where the menu goes: aligned to the point by the flags, flipped to the
// other side of the point when it leaves the screen, then kept on it.
Rect PlaceMenu(Size size, int x, int y, UINT flags)
{
    int sw = GetSystemMetrics(SM_CXSCREEN);
    int sh = GetSystemMetrics(SM_CYSCREEN);
    int left = x;
    if (flags & TPM_CENTERALIGN)
        left = x - size.cx / 2;
    else if (flags & TPM_RIGHTALIGN)
        left = x - size.cx;
    int top = y;
    if (flags & TPM_VCENTERALIGN)
        top = y - size.cy / 2;
    else if (flags & TPM_BOTTOMALIGN)
        top = y - size.cy;
    // On a screen 1024 wide, a left-aligned menu 200 wide at x 900 would end at 1100, so it flips
    // to start at 700.
    if (left + size.cx > sw)
        left = x - size.cx;
    // A centred or right-aligned menu that leaves the left edge starts at the point instead: width
    // 200 right-aligned at x 100 gives -100, then 100. A left-aligned one goes to 0.
    if (left < 0)
        left = (flags & (TPM_CENTERALIGN | TPM_RIGHTALIGN)) ? x : 0;
    if (top + size.cy > sh)
        top = y - size.cy;
    if (top < 0)
        top = (flags & (TPM_VCENTERALIGN | TPM_BOTTOMALIGN)) ? y : 0;
    // For a menu larger than the screen the upper bound would be negative, which std::clamp does
    // not allow; max keeps it at 0 and the menu starts at the edge.
    left = std::clamp(left, 0, std::max(0, sw - size.cx));
    top = std::clamp(top, 0, std::max(0, sh - size.cy));
    return { left, top, left + size.cx, top + size.cy };
}

} // namespace

int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner, const Rect*)
{
    if (!LiveMenu(menu) || !IsWindow(owner) || t_tracking)
        return 0;
    // Sent before measuring, so the owner can still add, change or gray items.
    if (!(flags & TPM_NONOTIFY))
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    // The handler just called may have destroyed the menu or the owner.
    if (!LiveMenu(menu) || !IsWindow(owner))
        return 0;

    PopupMenuWindow window(menu, owner, flags);
    t_tracking = &window; // measuring already belongs to the tracking
    Size size = window.Measure();
    Rect place = PlaceMenu(size, x, y, flags);
    if (!window.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupMenuClass, u"", WS_POPUP, place,
            GetAncestor(owner, GA_ROOT), 0)) {
        // The window object dies on return, so the pointer to it has to go first.
        t_tracking = nullptr;
        return 0;
    }
    // A copy of the handle, still there for the checks after the loop when the window has been
    // destroyed in the meantime.
    HWND hwnd = window.m_hWnd;
    window.ShowWindow(SW_SHOWNOACTIVATE);
    SetCapture(hwnd);
    // The menu reads the keys while it shows; the focus itself stays where
    // it was, so its window sees no focus change.
    UiThreadState& thread = ThisUiThread();
    HWND savedFocus = thread.focus;
    thread.focus = hwnd;

    // The last two conditions end the loop when the owner or the menu's window disappears without
    // a choice having been recorded.
    RunModalLoop([&] { return window.Done() || !IsWindow(owner) || !IsWindow(hwnd); });

    window.Cancel(); // a no-op when chosen; the loop may have ended for another reason
    UINT chosen = window.Chosen();
    // Back to where it was, also when the menu's window went (and took the
    // keyboard with it) before the loop ended.
    if (thread.focus == hwnd || !thread.focus)
        thread.focus = IsWindow(savedFocus) ? savedFocus : nullptr;
    // Another window may have taken the capture in the meantime, and it keeps it.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // Cleared before the window is destroyed, so code that runs during the destruction no longer
    // finds a tracked menu.
    t_tracking = nullptr;
    window.DestroyWindow();

    // In this mode the id is only returned and no WM_COMMAND is posted; 0 stands for a cancelled
    // menu.
    if (flags & TPM_RETURNCMD)
        return int(chosen);
    // The owner may have gone during the loop. Posting lets the command run after this call has
    // returned and the menu is gone.
    if (chosen && !(flags & TPM_NONOTIFY) && IsWindow(owner))
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return 1;
}

HMENU TrackedMenu()
{
    return t_tracking ? t_tracking->Menu() : nullptr;
}

HWND TrackedMenuWindow()
{
    return t_tracking ? t_tracking->m_hWnd : nullptr;
}

bool GetMenuItemRect(HWND owner, HMENU menu, UINT position, Rect* rect)
{
    // While the items are still being measured the list of rectangles is empty, so every position
    // fails here.
    if (!t_tracking || !rect || t_tracking->Menu() != menu || t_tracking->Owner() != owner
        || position >= t_tracking->ItemRects().size())
        return false;
    *rect = t_tracking->ItemRects()[position];
    // The stored rectangles are in client coordinates of the menu's window and are converted in
    // place.
    return plat::ClientToScreen(t_tracking->m_hWnd, rect);
}

} // namespace plat
