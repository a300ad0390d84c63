// The window of the web-browser control, a child of the window that hosts
// the control: it paints the page, turns presses into clicks on the page,
// and hosts the page's own controls (<object classid>) as child windows
// placed at their elements' rectangles, hidden while their elements are
// not shown.
//
// Hosted controls follow the page: after every change of the page the
// window re-places them (from a posted message, never under a running
// script) and again before each paint. A control without a window of its
// own stays windowless.
#pragma once

#include "platform/html/html_browser.h"
#include "platform/ui/control_site.h"
#include "platform/ui/cwnd.h"

#include <memory>
#include <vector>

namespace plat {

class WebBrowserWindow final : public CWnd {
public:
    // The engine must outlive the window.
    explicit WebBrowserWindow(HtmlBrowser& browser) : m_browser(browser) {}
    ~WebBrowserWindow() override;

    // A visible child of `parent` at `rect`; the page's view takes its size.
    bool Create(HWND parent, const Rect& rect);

    // The page changed: re-place the hosted controls soon and repaint.
    void PageChanged();
    // Hosts new controls, places and shows or hides the others, closes
    // those whose elements left the page.
    void PlaceHostedControls();

    // The site of the control the element hosts, or null.
    ControlSite* SiteOf(const HtmlElement& element) const;

    const MessageMap& GetMessageMap() const override;

private:
    struct Hosted {
        std::weak_ptr<HtmlElement> element;
        std::shared_ptr<ControlSite> site; // null: the control has no window
        Rect rect;
        bool visible = false;
    };

    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnLButtonDown(UINT flags, Point point);
    void OnLButtonUp(UINT flags, Point point);
    void OnDestroy();
    LRESULT OnPlaceControls(WPARAM, LPARAM);
    void CloseHostedControls();

    HtmlBrowser& m_browser;
    std::vector<Hosted> m_hosted;
    bool m_placePosted = false;
    bool m_pressed = false;
};

} // namespace plat
