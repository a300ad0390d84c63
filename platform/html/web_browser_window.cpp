/*
 * Shows the engine's page in a child window and keeps the windows of the page's own controls in
 * step with it. A change of the page only invalidates the window and posts one message. Its
 * handler, or a paint that comes first, compares the engine's current list of controls with
 * m_hosted and closes, adds, moves, shows or hides as needed. Presses go back to the engine as
 * clicks.
 */
#include "platform/html/web_browser_window.h"

#include "platform/html/hosted_control.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include <algorithm>

namespace plat {
namespace {

constexpr char16_t kClassName[] = u"QvroWebBrowser";
// Posted after a change of the page.
constexpr UINT kPlaceControls = WM_USER + 0x31;

const BuiltInWindowClass kWindowClass({CS_DBLCLKS, nullptr, nullptr, Brush(), kClassName});

} // namespace

WebBrowserWindow::~WebBrowserWindow()
{
    // The window is destroyed here and not left to the base class, because in a base destructor
    // the virtual GetMessageMap no longer reaches this class and OnDestroy would not run.
    CloseHostedControls();
    DestroyWindow();
}

const MessageMap& WebBrowserWindow::GetMessageMap() const
{
    using W = WebBrowserWindow;
    static const MessageMap map(&CWnd::GetMessageMap(), {
        on::Paint(&W::OnPaint),
        on::Size(&W::OnSize),
        on::LButtonDown(&W::OnLButtonDown),
        on::LButtonUp(&W::OnLButtonUp),
        on::Destroy(&W::OnDestroy),
        on::Message(kPlaceControls, &W::OnPlaceControls),
    });
    return map;
}

bool WebBrowserWindow::Create(HWND parent, const Rect& rect)
{
    if (!CreateEx(0, kClassName, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, 0))
        return false;
    m_browser.SetViewSize(rect.Width(), rect.Height());
    PageChanged();
    return true;
}

void WebBrowserWindow::PageChanged()
{
    if (!m_hWnd)
        return;
    Invalidate(false);
    // At most one message is pending, and later changes share it. The flag takes the result of the
    // post, so after a failed post the next change tries again.
    if (!m_placePosted)
        m_placePosted = PostMessage(kPlaceControls);
}

LRESULT WebBrowserWindow::OnPlaceControls(WPARAM, LPARAM)
{
    // Cleared first, so that a change made while controls are being placed posts a new message and
    // is not lost.
    m_placePosted = false;
    PlaceHostedControls();
    return 0;
}

void WebBrowserWindow::PlaceHostedControls()
{
    if (!m_hWnd)
        return;
    std::vector<HostedControlPlacement> placements = m_browser.HostedControls();
    // Controls whose elements left the page go first.
    std::vector<Hosted> kept;
    for (Hosted& hosted : m_hosted) {
        std::shared_ptr<HtmlElement> element = hosted.element.lock();
        bool present = element && std::any_of(placements.begin(), placements.end(),
            [&](const HostedControlPlacement& p) { return p.element == element; });
        if (present)
            kept.push_back(std::move(hosted));
        else if (hosted.site)
            hosted.site->Close();
    }
    m_hosted = std::move(kept);

    for (const HostedControlPlacement& placement : placements) {
        auto found = std::find_if(m_hosted.begin(), m_hosted.end(),
            [&](const Hosted& h) { return h.element.lock() == placement.element; });
        if (found == m_hosted.end()) {
            Hosted hosted{placement.element, nullptr, placement.rect, placement.visible};
            // A control without IControlWindow is still recorded, with a null site, so later
            // passes find it and do not add it again.
            if (std::dynamic_pointer_cast<IControlWindow>(placement.control))
                hosted.site = ControlSite::Host(m_hWnd, placement.control, placement.rect, 0, placement.visible);
            m_hosted.push_back(std::move(hosted));
            continue;
        }
        if (!found->site || found->site->IsClosed())
            continue;
        // A hidden element's rectangle is not taken over. If a control hidden at top 40 is shown
        // again at top 60, the stored 40 still differs, so its window is moved before it is shown.
        if (placement.visible && placement.rect != found->rect)
            found->site->SetRect(placement.rect);
        if (placement.visible != found->visible)
            plat::ShowWindow(found->site->Window(), placement.visible ? SW_SHOW : SW_HIDE);
        if (placement.visible)
            found->rect = placement.rect;
        found->visible = placement.visible;
    }
}

ControlSite* WebBrowserWindow::SiteOf(const HtmlElement& element) const
{
    for (const Hosted& hosted : m_hosted) {
        if (hosted.element.lock().get() == &element)
            return hosted.site.get();
    }
    return nullptr;
}

void WebBrowserWindow::OnPaint()
{
    PlaceHostedControls();
    CPaintDC dc(m_hWnd);
    if (dc)
        m_browser.Paint(*dc);
}

void WebBrowserWindow::OnSize(UINT, int cx, int cy)
{
    m_browser.SetViewSize(cx, cy);
    PageChanged();
}

void WebBrowserWindow::OnLButtonDown(UINT, Point)
{
    m_pressed = true;
}

void WebBrowserWindow::OnLButtonUp(UINT, Point point)
{
    if (!m_pressed)
        return;
    // Reset before the click, which can run page scripts that call back into this window.
    m_pressed = false;
    m_browser.ClickAt(point.x, point.y);
}

void WebBrowserWindow::OnDestroy()
{
    CloseHostedControls();
    Default();
}

void WebBrowserWindow::CloseHostedControls()
{
    // The list is emptied before the first Close, so a call that comes back here finds no entries
    // and no site is closed twice.
    std::vector<Hosted> hosted = std::move(m_hosted);
    m_hosted.clear();
    for (Hosted& h : hosted) {
        if (h.site)
            h.site->Close();
    }
}

} // namespace plat
