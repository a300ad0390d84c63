/*
 * Presents an HtmlBrowser as an automation control, with a dispatch table for callers and an event
 * that lets sinks cancel a navigation. The window is optional: the browser exists from
 * construction on, and m_rect keeps the placement with or without a window. Moves made through the
 * properties are passed to the site when there is both a window and a site, and otherwise take
 * effect directly.
 */
#include "platform/html/web_browser_control.h"

#include "platform/com/class_factory.h"
#include "platform/com/class_objects.h"
#include "platform/sysroot/program_folder.h"

#include <mutex>
#include <optional>

namespace plat {
namespace {

const Guid kIidWebBrowser = GuidFromLiteral("{5B0E3C40-9A7D-4C2E-8D16-3F4A2B1C0E71}");

struct InstallationFolderSetting {
    std::mutex mutex;
    std::optional<std::filesystem::path> folder;
};

InstallationFolderSetting& FolderSetting()
{
    // Built on first use, so it is ready even for code that runs during static initialization.
    static InstallationFolderSetting setting;
    return setting;
}

// The class is the platform's own: every host finds it without a module.
[[maybe_unused]] const bool kServed =
    Succeeded(RegisterClassObject(kWebBrowserClsid, std::make_shared<ClassFactory<WebBrowserControl>>()));

} // namespace

// Affects controls created afterwards; the default constructor reads the folder once.
void SetWebBrowserInstallationFolder(const std::filesystem::path& folder)
{
    InstallationFolderSetting& setting = FolderSetting();
    std::lock_guard lock(setting.mutex);
    setting.folder = folder;
}

std::filesystem::path WebBrowserInstallationFolder()
{
    InstallationFolderSetting& setting = FolderSetting();
    std::lock_guard lock(setting.mutex);
    return setting.folder ? *setting.folder : ProgramFolder();
}

const DispatchTable<WebBrowserControl>& WebBrowserControl::DispatchMap()
{
    using W = WebBrowserControl;
    static const DispatchTable<W> table(u"IQvroWebBrowser", kIidWebBrowser, {
        DispMethod(DISPID_WEBBROWSER_NAVIGATE, u"Navigate", &W::Navigate),
        DispPropertyGet(DISPID_WEBBROWSER_DOCUMENT, u"Document", &W::GetDocument),
        DispProperty(DISPID_WEBBROWSER_LEFT, u"Left", &W::GetLeft, &W::PutLeft),
        DispProperty(DISPID_WEBBROWSER_TOP, u"Top", &W::GetTop, &W::PutTop),
        DispProperty(DISPID_WEBBROWSER_WIDTH, u"Width", &W::GetWidth, &W::PutWidth),
        DispProperty(DISPID_WEBBROWSER_HEIGHT, u"Height", &W::GetHeight, &W::PutHeight),
    });
    return table;
}

const InterfaceInfo& WebBrowserControl::EventsInfo()
{
    constexpr VARTYPE kRefVariant = VT_BYREF | VT_VARIANT;
    // The types follow the argument order in FireBeforeNavigate: the control, five variants by
    // reference, then the cancel flag.
    static const InterfaceInfo info(u"_IQvroWebBrowserEvents", kWebBrowserEventsIid, {
        {DISPID_BEFORENAVIGATE2, u"BeforeNavigate2", DISPATCH_METHOD,
            {VT_DISPATCH, kRefVariant, kRefVariant, kRefVariant, kRefVariant, kRefVariant, VT_BYREF | VT_BOOL},
            VT_EMPTY},
    });
    return info;
}

WebBrowserControl::WebBrowserControl()
    : WebBrowserControl(WebBrowserInstallationFolder())
{
}

WebBrowserControl::WebBrowserControl(const std::filesystem::path& installationFolder)
    : m_browser(std::make_unique<HtmlBrowser>(installationFolder))
{
    // Gives the size properties the browser's own view size until a host places the control.
    m_rect = {0, 0, m_browser->ViewSize().cx, m_browser->ViewSize().cy};
    m_browser->SetBeforeNavigate([this](const std::u16string& url, bool& cancel) { FireBeforeNavigate(url, cancel); });
    m_browser->SetInvalidate([this] {
        // The page can change while no window exists; there is nothing to repaint then.
        if (m_window)
            m_window->PageChanged();
    });
}

WebBrowserControl::~WebBrowserControl()
{
    // The window works on a reference to the browser, so it has to go first.
    m_window.reset();
}

HRESULT WebBrowserControl::SetSite(IControlWindowSite* site)
{
    m_site = site;
    return S_OK;
}

HRESULT WebBrowserControl::CreateControlWindow(HWND parent, const Rect& rect, HWND& window)
{
    if (m_window)
        return E_FAIL;
    // Kept local until Create succeeds, so a failure leaves the control without a window and with
    // its old rectangle.
    auto created = std::make_unique<WebBrowserWindow>(*m_browser);
    if (!created->Create(parent, rect))
        return E_FAIL;
    m_window = std::move(created);
    m_rect = rect;
    window = m_window->m_hWnd;
    return S_OK;
}

HRESULT WebBrowserControl::SetObjectRects(const Rect& rect)
{
    m_rect = rect;
    // Without a window the page still needs its size for layout; the position is then only
    // remembered in m_rect.
    if (m_window)
        m_window->MoveWindow(rect);
    else
        m_browser->SetViewSize(rect.Width(), rect.Height());
    return S_OK;
}

HRESULT WebBrowserControl::DestroyControlWindow()
{
    // The browser keeps its page, and CreateControlWindow may be called again.
    m_window.reset();
    return S_OK;
}

HRESULT WebBrowserControl::Navigate(std::span<const Variant> args, Variant* result)
{
    // One to five arguments are accepted, but only the first, the URL, is used.
    if (args.empty() || args.size() > 5)
        return DISP_E_BADPARAMCOUNT;
    Variant url;
    HRESULT hr = VariantChangeType(url, args[0], VT_BSTR);
    if (Failed(hr))
        return hr;
    if (result)
        *result = Variant();
    switch (m_browser->Navigate(url.BstrValue().View())) {
    case NavigateResult::Refused:
        return E_ACCESSDENIED;
    case NavigateResult::NotLoaded:
        return E_FAIL;
    case NavigateResult::Loaded:
    // A cancelled or deferred navigation counts as success for the caller.
    case NavigateResult::Cancelled:
    case NavigateResult::Deferred:
        break;
    }
    return S_OK;
}

void WebBrowserControl::MoveTo(const Rect& rect)
{
    // The site is only told of the wanted rectangle. m_rect stays as it is until SetObjectRects is
    // called, so a getter may read the old value until then.
    if (m_window && m_site)
        m_site->OnPosRectChange(rect);
    else
        SetObjectRects(rect);
}

void WebBrowserControl::PutLeft(int32_t value)
{
    // Left and top move the control and keep its size: (10, 20, 110, 70) with left 30 becomes (30,
    // 20, 130, 70).
    MoveTo({value, m_rect.top, value + m_rect.Width(), m_rect.bottom});
}

void WebBrowserControl::PutTop(int32_t value)
{
    MoveTo({m_rect.left, value, m_rect.right, value + m_rect.Height()});
}

void WebBrowserControl::PutWidth(int32_t value)
{
    // Width and height keep the top left corner: left 10 and width 200 put the right edge at 210.
    MoveTo({m_rect.left, m_rect.top, m_rect.left + value, m_rect.bottom});
}

void WebBrowserControl::PutHeight(int32_t value)
{
    MoveTo({m_rect.left, m_rect.top, m_rect.right, m_rect.top + value});
}

void WebBrowserControl::FireBeforeNavigate(const std::u16string& url, bool& cancel)
{
    // The sinks see the control as pDisp and may hold it during the event.
    DispatchPtr self = weak_from_this().lock();
    // The event passes references to these locals, which are valid only until FireEvent returns.
    Variant urlValue(url);
    Variant flags(int32_t(0));
    Variant targetFrame(u"");
    Variant postData;
    Variant headers(u"");
    VARIANT_BOOL cancelFlag = VARIANT_FALSE;
    m_events.FireEvent(DISPID_BEFORENAVIGATE2, self, Variant::ByRef(&urlValue), Variant::ByRef(&flags),
        Variant::ByRef(&targetFrame), Variant::ByRef(&postData), Variant::ByRef(&headers), Variant::ByRef(&cancelFlag));
    // Only the flag is read back, so what a sink writes to the URL or the other arguments has no
    // effect. With no sink it stays false and the navigation goes on.
    cancel = cancelFlag != VARIANT_FALSE;
}

} // namespace plat
