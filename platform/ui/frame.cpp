// The non-client area: frame widths by style, the default hit test and the
// default drawing of frames and captions.
#include "platform/ui/frame.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/ui/input.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_styles.h"

namespace plat {

// Turns the style bits into border widths in pixels, the widest frame style winning. A WS_CAPTION
// window with WS_EX_CLIENTEDGE gets frame 3, caption 18 and edge 2: 5 on the left, right and
// bottom and 23 on top.
FrameInsets FrameInsetsFor(DWORD style, DWORD exStyle)
{
    FrameInsets f;
    if (style & WS_THICKFRAME)
        f.frame = 4;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        f.frame = 3;
    else if (style & WS_BORDER)
        f.frame = 1;
    int edge = (exStyle & WS_EX_CLIENTEDGE) ? 2 : (exStyle & WS_EX_STATICEDGE) ? 1 : 0;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Testing for a nonzero result would give a
    // caption to windows that have just one of them.
    f.caption = (style & WS_CAPTION) == WS_CAPTION ? 18 : 0;
    f.left = f.right = f.bottom = f.frame + edge;
    f.top = f.frame + f.caption + edge;
    return f;
}

Rect CaptionRectInWindow(const WindowObject* w)
{
    FrameInsets f = FrameInsetsFor(w->style, w->exStyle);
    if (!f.caption)
        return {};
    return { f.frame, f.frame, w->rect.Width() - f.frame, f.frame + f.caption };
}

// In window coordinates, 16 wide and 14 high within the 18 pixel caption; empty without a caption
// or WS_SYSMENU.
Rect CloseBoxInWindow(const WindowObject* w)
{
    Rect caption = CaptionRectInWindow(w);
    if (caption.IsEmpty() || !(w->style & WS_SYSMENU))
        return {};
    return { caption.right - 18, caption.top + 2, caption.right - 2, caption.bottom - 2 };
}

// The close box lies within the caption, so it has to be tested first or it would report
// HTCAPTION. What remains, frame and edge, is HTBORDER.
LRESULT DefaultNcHitTest(WindowObject* w, Point screen)
{
    Point origin = WindowOriginOnScreen(w);
    Point p { screen.x - origin.x, screen.y - origin.y };
    Rect whole { 0, 0, w->rect.Width(), w->rect.Height() };
    if (!whole.Contains(p))
        return HTNOWHERE;
    if (ClientRectInWindow(w).Contains(p))
        return HTCLIENT;
    if (CloseBoxInWindow(w).Contains(p))
        return HTCLOSE;
    if (CaptionRectInWindow(w).Contains(p))
        return HTCAPTION;
    return HTBORDER;
}

namespace {

void FrameLine(DC& dc, const Rect& r, COLORREF color)
{
    dc.FrameRect(r, Brush::CreateSolidBrush(color));
}

} // namespace

void DefaultNcPaint(WindowObject* w)
{
    FrameInsets f = FrameInsetsFor(w->style, w->exStyle);
    if (!f.left && !f.top)
        return;
    std::unique_ptr<DC> dc = GetWindowDC(w);
    if (!dc)
        return;
    Rect whole { 0, 0, w->rect.Width(), w->rect.Height() };
    if (f.frame == 1) {
        FrameLine(*dc, whole, GetSysColor(COLOR_WINDOWFRAME));
    } else if (f.frame > 1) {
        FrameLine(*dc, whole, GetSysColor(COLOR_3DDKSHADOW));
        Rect inner { 1, 1, whole.right - 1, whole.bottom - 1 };
        // Draws the rings inside the outermost one, shrinking by a pixel each time. A frame of 4
        // gets one dark ring, one highlight ring and two face rings.
        for (int i = 1; i < f.frame; ++i) {
            FrameLine(*dc, inner, GetSysColor(i == 1 ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
            inner = { inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1 };
        }
    }
    Rect caption = CaptionRectInWindow(w);
    if (!caption.IsEmpty()) {
        bool active = GetActiveWindow() == w;
        dc->FillRect(caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        int textHeight = dc->GetTextExtent(u"M").cy;
        dc->TextOut(caption.left + 4, caption.top + (caption.Height() - textHeight) / 2, w->text);
        Rect box = CloseBoxInWindow(w);
        if (!box.IsEmpty()) {
            dc->FillRect(box, GetSysColorBrush(COLOR_BTNFACE));
            FrameLine(*dc, box, GetSysColor(COLOR_BTNSHADOW));
            // GDI's LineTo leaves out its end point, hence the uneven offsets. In a 16 by 14 box
            // the strokes cover x 4 to 11 and x 11 to 4, both over y 3 to 10, and so mirror each
            // other.
            dc->MoveTo(box.left + 4, box.top + 3);
            dc->LineTo(box.right - 4, box.bottom - 3);
            dc->MoveTo(box.right - 5, box.top + 3);
            dc->LineTo(box.left + 3, box.bottom - 3);
        }
    }
    // The insets don't hold the edge separately; the left one is frame plus edge, so the
    // difference gives it back.
    int edge = f.left - f.frame;
    if (edge > 0) {
        // The edge runs around the client area below the caption, not around the whole window.
        Rect outer { f.frame, f.frame + f.caption, whole.right - f.frame, whole.bottom - f.frame };
        FrameLine(*dc, outer, GetSysColor(COLOR_BTNSHADOW));
        if (edge > 1)
            FrameLine(*dc, { outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1 },
                GetSysColor(COLOR_3DDKSHADOW));
    }
}

} // namespace plat
