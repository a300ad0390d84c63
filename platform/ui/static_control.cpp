/*
 * Implements the built-in "Static" window class, which shows text, a bitmap or whatever its parent
 * draws, and the CStatic wrapper that talks to it by messages. The style's type bits choose the
 * way of painting, and the parent supplies background and colours. Text and image changes store
 * the new value and invalidate the control; OnPaint then reads it back.
 */
#include "platform/ui/static_control.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/ui/control_support.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

namespace plat {

namespace {

class StaticControl final : public CWnd {
public:
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::NcHitTest(&StaticControl::OnNcHitTest),
            on::LButtonDown(&StaticControl::OnLButtonDown),
            on::LButtonDblClk(&StaticControl::OnLButtonDblClk),
            on::EraseBkgnd(&StaticControl::OnEraseBkgnd),
            on::Paint(&StaticControl::OnPaint),
            on::Enable(&StaticControl::OnEnable),
            on::Message(WM_SETTEXT, &StaticControl::OnSetText),
            on::Message(STM_SETIMAGE, &StaticControl::OnSetImage),
            on::Message(STM_GETIMAGE, &StaticControl::OnGetImage),
        });
        return map;
    }

private:
    // The type is one value held in several bits, so it is compared whole, whereas SS_NOTIFY and
    // SS_CENTERIMAGE are tested as single flags.
    DWORD Type() const { return GetStyle() & SS_TYPEMASK; }

    void Notify(WORD code)
    {
        if (GetStyle() & SS_NOTIFY)
            NotifyParent(m_hWnd, code);
    }

    LRESULT OnNcHitTest(Point)
    {
        // Without SS_NOTIFY the mouse passes through to the window beneath, so a label does not
        // block it.
        if (!(GetStyle() & SS_NOTIFY))
            return HTTRANSPARENT;
        return Default();
    }

    void OnLButtonDown(UINT, Point) { Notify(STN_CLICKED); }
    void OnLButtonDblClk(UINT, Point) { Notify(STN_DBLCLK); }
    // Claims the erase as done, because OnPaint covers the background itself and a separate erase
    // would flicker.
    bool OnEraseBkgnd(DC*) { return true; }
    void OnEnable(bool) { Invalidate(false); }

    LRESULT OnSetText(WPARAM, LPARAM)
    {
        // The default handling stores the text first, so the repaint finds the new one.
        LRESULT result = Default();
        Invalidate(true);
        return result;
    }

    LRESULT OnSetImage(WPARAM type, LPARAM lp)
    {
        if (type != IMAGE_BITMAP)
            return 0;
        const Bitmap* bitmap = LParamToPtr<const Bitmap>(lp);
        // Noted before the bitmap is replaced; the result tells only whether there was one, not
        // which.
        bool had = bool(m_bitmap);
        // A null pointer removes the image.
        m_bitmap = bitmap ? *bitmap : Bitmap();
        // A bitmap static takes the bitmap's size unless it centres it.
        if (m_bitmap && Type() == SS_BITMAP && !(GetStyle() & (SS_CENTERIMAGE | SS_REALSIZECONTROL))) {
            Size size = m_bitmap.GetSize();
            SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        Invalidate(true);
        return had ? 1 : 0;
    }

    LRESULT OnGetImage(WPARAM type, LPARAM)
    {
        // Points at the member itself, so what it refers to changes with the next STM_SETIMAGE and
        // ends with the control.
        return type == IMAGE_BITMAP && m_bitmap ? reinterpret_cast<LRESULT>(&m_bitmap) : 0;
    }

    // The parent's brush (WM_CTLCOLORSTATIC), with its colours set in dc.
    const Brush& Background(DC* dc) { return AskParentColours(m_hWnd, WM_CTLCOLORSTATIC, dc, COLOR_BTNFACE); }

    void PaintBitmap(DC* dc, const Rect& client)
    {
        Size size = m_bitmap ? m_bitmap.GetSize() : Size {};
        int x = 0, y = 0;
        if (GetStyle() & SS_CENTERIMAGE) {
            // Negative for a bitmap larger than the client area, which shows its middle: 20 - 30
            // gives -5.
            x = (client.Width() - size.cx) / 2;
            y = (client.Height() - size.cy) / 2;
        }
        // The background is filled only where the bitmap leaves some of it uncovered; with no
        // bitmap the size is 0 x 0.
        if (size.cx < client.Width() || size.cy < client.Height() || x > 0 || y > 0)
            dc->FillRect(client, Background(dc));
        if (!m_bitmap)
            return;
        std::unique_ptr<DC> memory = DC::CreateCompatibleDC(dc);
        memory->SelectObject(m_bitmap);
        dc->BitBlt(x, y, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
    }

    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        Rect client;
        GetClientRect(&client);
        if (Type() == SS_OWNERDRAW) {
            DrawControlByParent(m_hWnd, ODT_STATIC, IsWindowEnabled() ? 0 : ODS_DISABLED, dc.get(), client);
            return;
        }
        if (Type() == SS_BITMAP) {
            PaintBitmap(dc.get(), client);
            return;
        }
        // Asking the parent may set the text colour in dc, so this comes before the grey of a
        // disabled control, which has to win.
        dc->FillRect(client, Background(dc.get()));
        if (Font font = GetFont())
            dc->SelectObject(font);
        dc->SetBkMode(TRANSPARENT);
        if (!IsWindowEnabled())
            dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
        std::u16string text = GetWindowText();
        int width = dc->GetTextExtent(text).cx;
        int x = 0;
        if (Type() == SS_CENTER)
            x = (client.Width() - width) / 2;
        else if (Type() == SS_RIGHT)
            x = client.Width() - width;
        dc->TextOut(x, 0, text);
    }

    Bitmap m_bitmap;
};

// CS_DBLCLKS is what makes double clicks arrive for STN_DBLCLK. The lambda makes the C++ object
// behind each window of the class.
const BuiltInWindowClass kStaticClass({ CS_DBLCLKS | CS_PARENTDC, nullptr, LoadSystemCursor(IDC_ARROW), Brush(), u"Static" },
    [] { return std::make_unique<StaticControl>(); });

} // namespace

bool CStatic::Create(std::u16string_view text, DWORD style, const Rect& rect, HWND parent, int id)
{
    return CWnd::Create(u"Static", text, style, rect, parent, id);
}

Bitmap CStatic::SetBitmap(const Bitmap& bitmap)
{
    // Fetched as a copy before the message, which overwrites the control's bitmap in place.
    Bitmap old = GetBitmap();
    SendMessage(STM_SETIMAGE, IMAGE_BITMAP, PtrToLParam(&bitmap));
    return old;
}

Bitmap CStatic::GetBitmap() const
{
    const Bitmap* held = reinterpret_cast<const Bitmap*>(plat::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
    // Copies at once rather than keeping the control's pointer; a control without a bitmap gives
    // an empty one.
    return held ? *held : Bitmap();
}

} // namespace plat
