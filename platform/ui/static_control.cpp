#include "platform/ui/static_control.h"

#include "platform/gdi/gdi_constants.h"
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
        });
        return map;
    }

private:
    DWORD Type() const { return GetStyle() & SS_TYPEMASK; }

    void Notify(WORD code)
    {
        if (!(GetStyle() & SS_NOTIFY))
            return;
        if (HWND parent = plat::GetParent(m_hWnd))
            plat::SendMessage(parent, WM_COMMAND, MAKEWPARAM(unsigned(GetDlgCtrlID()), code), PtrToLParam(m_hWnd));
    }

    LRESULT OnNcHitTest(Point)
    {
        if (!(GetStyle() & SS_NOTIFY))
            return HTTRANSPARENT;
        return Default();
    }

    void OnLButtonDown(UINT, Point) { Notify(STN_CLICKED); }
    void OnLButtonDblClk(UINT, Point) { Notify(STN_DBLCLK); }
    bool OnEraseBkgnd(DC*) { return true; }
    void OnEnable(bool) { Invalidate(false); }

    LRESULT OnSetText(WPARAM, LPARAM)
    {
        LRESULT result = Default();
        Invalidate(true);
        return result;
    }

    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        Rect client;
        GetClientRect(&client);
        HWND parent = plat::GetParent(m_hWnd);
        if (Type() == SS_OWNERDRAW) {
            DrawControlByParent(m_hWnd, ODT_STATIC, IsWindowEnabled() ? 0 : ODS_DISABLED, dc.get(), client);
            return;
        }
        dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        dc->SetBkColor(GetSysColor(COLOR_BTNFACE));
        const Brush* brush = nullptr;
        if (parent)
            brush = reinterpret_cast<const Brush*>(
                plat::SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.get()), PtrToLParam(m_hWnd)));
        dc->FillRect(client, brush && *brush ? *brush : GetSysColorBrush(COLOR_BTNFACE));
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
};

const BuiltInWindowClass kStaticClass({ CS_DBLCLKS | CS_PARENTDC, nullptr, LoadSystemCursor(IDC_ARROW), Brush(), u"Static" },
    [] { return std::make_unique<StaticControl>(); });

} // namespace

bool CStatic::Create(std::u16string_view text, DWORD style, const Rect& rect, HWND parent, int id)
{
    return CWnd::Create(u"Static", text, style, rect, parent, id);
}

} // namespace plat
