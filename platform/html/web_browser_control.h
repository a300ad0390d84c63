// The web-browser control: the browser engine (html_browser.h) as a control
// that hosts create by class id through platform/com, as they create any
// other control. The class is served inside the process from the moment the
// platform library is loaded.
//
// Its dispatch interface has what the host's wrapper calls:
//   104 Navigate(URL [, Flags, TargetFrameName, PostData, Headers])
//       loads the page, runs its scripts and its onload before it returns;
//       the other arguments are accepted and not used. S_OK also when
//       BeforeNavigate2 cancelled it; E_ACCESSDENIED when the URL is not a
//       page below the installation folder and E_FAIL when the page cannot
//       be read: in both cases the page shown stays as it was.
//   203 Document (get)   the document's dispatch object (html_dispatch.h)
//   206 Left, 207 Top, 208 Width, 209 Height (get/put, I4 pixels): the
//       rectangle in the parent; Width and Height are the page's view size.
//       With a window, a put asks the control site for the new rectangle.
//
// In a window (IControlWindow, through the control site) the control paints
// the page, turns presses into clicks, and hosts the page's own controls at
// their elements' rectangles (web_browser_window.h). Without one it is the
// engine alone, which hosts may paint and click themselves (Browser()).
//
// Its event interface fires one event, before every navigation (the host's
// Navigate, a link, a script's location or navigate()):
//   250 BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData,
//       Headers, Cancel): pDisp this control; URL a reference to a variant
//       holding the URL exactly as written; Flags, TargetFrameName, PostData
//       and Headers references to variants (0, empty text, empty, empty
//       text); Cancel a reference to a boolean, FALSE on entry. A sink that
//       sets Cancel to TRUE stops the navigation and nothing changes.
// An uncancelled navigation loads only a page file below the installation
// folder; anything else (a web address, a command URL no sink cancelled, a
// file outside) is refused and the page stays as it was.
//
// User interface thread only. A sink may call back into the control (read
// the document, click, set inner HTML) but must not release the last
// reference to it from inside the event.
#pragma once

#include "platform/com/connection_point.h"
#include "platform/com/control_window.h"
#include "platform/com/dispatch_impl.h"
#include "platform/html/html_browser.h"
#include "platform/html/web_browser_ids.h"
#include "platform/html/web_browser_window.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace plat {

// The folder whose pages the browser controls created from now on load;
// the running program's folder until it is set.
void SetWebBrowserInstallationFolder(const std::filesystem::path& folder);
std::filesystem::path WebBrowserInstallationFolder();

class WebBrowserControl final : public DispatchImpl<WebBrowserControl>,
                                public IConnectionPointContainer,
                                public IControlWindow,
                                public std::enable_shared_from_this<WebBrowserControl> {
public:
    static const DispatchTable<WebBrowserControl>& DispatchMap();
    static const InterfaceInfo& EventsInfo();

    // On WebBrowserInstallationFolder().
    WebBrowserControl();
    explicit WebBrowserControl(const std::filesystem::path& installationFolder);
    ~WebBrowserControl() override;

    std::vector<ConnectionPoint*> ConnectionPoints() override { return {&m_events}; }

    // IControlWindow
    HRESULT SetSite(IControlWindowSite* site) override;
    HRESULT CreateControlWindow(HWND parent, const Rect& rect, HWND& window) override;
    HRESULT SetObjectRects(const Rect& rect) override;
    HRESULT DestroyControlWindow() override;

    // The engine, for hosts without a window and for tests.
    HtmlBrowser& Browser() { return *m_browser; }
    // Null while the control has no window.
    WebBrowserWindow* Window() const { return m_window.get(); }

private:
    HRESULT Navigate(std::span<const Variant> args, Variant* result);
    DispatchPtr GetDocument() { return m_browser->DocumentDispatch(); }
    int32_t GetLeft() const { return m_rect.left; }
    void PutLeft(int32_t value);
    int32_t GetTop() const { return m_rect.top; }
    void PutTop(int32_t value);
    int32_t GetWidth() const { return m_rect.Width(); }
    void PutWidth(int32_t value);
    int32_t GetHeight() const { return m_rect.Height(); }
    void PutHeight(int32_t value);
    // The rectangle the properties ask for: from the site with a window,
    // else at once.
    void MoveTo(const Rect& rect);

    void FireBeforeNavigate(const std::u16string& url, bool& cancel);

    std::unique_ptr<HtmlBrowser> m_browser;
    ConnectionPoint m_events{EventsInfo()};
    std::unique_ptr<WebBrowserWindow> m_window; // goes before the engine
    IControlWindowSite* m_site = nullptr;
    Rect m_rect;
};

} // namespace plat
