// The browser engine under the web-browser control: it loads pages from the
// installation folder, runs their scripts, hosts their controls, lays them
// out and paints them, and tells its host of every navigation first.
//
// Navigation: every navigation (the host's Navigate, a link click, a
// script's location or navigate()) raises BeforeNavigate2 with the URL
// exactly as written, synchronously. A cancelled one changes nothing. An
// uncancelled one loads only a page file below the installation folder
// (navigation_policy.h); anything else is refused and the page stays as it
// was. A navigation that a script or a link asks for is loaded when the
// script's entry has returned (never under a running script); the host's
// Navigate, when not called from inside a callback, loads the page, runs its
// scripts and its onload (and what onload navigates to) before it returns.
//
// Layout follows the document object model, which is the only truth: every
// change to it (script, inner HTML, a field) marks the layout stale, and the
// next paint, hit test or placement query lays the page out again from the
// model's markup. Hosted controls and field state belong to the model's
// elements, so they survive every re-layout unchanged.
//
// Time: setTimeout runs on a clock that the host moves with AdvanceTime.
//
// User interface thread only. A callback may call back into the engine
// (set inner HTML, click, read attributes), but must not destroy it.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/gdi/dc.h"
#include "platform/html/html_dispatch.h"
#include "platform/html/html_document.h"
#include "platform/html/navigation_policy.h"
#include "platform/html/page_scripts.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class HtmlLayout;

enum class NavigateResult {
    Loaded,     // the page is shown, its scripts and onload have run
    Cancelled,  // BeforeNavigate2 cancelled it
    Refused,    // not a page below the installation folder
    NotLoaded,  // a page that cannot be read or is too large
    Deferred,   // asked for from inside a callback: loads when it returns
};

// Where layout put a hosted control, for the control site.
struct HostedControlPlacement {
    HtmlElementPtr element;
    DispatchPtr control;
    Rect rect;     // in the view; empty when the element is not shown
    bool visible = false;
};

class HtmlBrowser final : private IHtmlDocumentObserver, public IPageScriptHost {
public:
    using BeforeNavigateHandler = std::function<void(const std::u16string& url, bool& cancel)>;

    // Pages larger than this are not loaded.
    static constexpr size_t kMaxPageBytes = 8u << 20;
    // Navigations one entry follows (a page whose onload navigates again).
    static constexpr int kMaxChainedNavigations = 8;

    explicit HtmlBrowser(const std::filesystem::path& installationFolder);
    ~HtmlBrowser() override;
    HtmlBrowser(const HtmlBrowser&) = delete;
    HtmlBrowser& operator=(const HtmlBrowser&) = delete;

    void SetBeforeNavigate(BeforeNavigateHandler handler) { m_beforeNavigate = std::move(handler); }
    // Called when the view needs painting again.
    void SetInvalidate(std::function<void()> invalidate) { m_invalidate = std::move(invalidate); }

    NavigateResult Navigate(std::u16string_view url);
    // The URL of the page shown, as it was written; empty before the first.
    std::u16string LocationUrl() const override { return m_url; }
    // Never null: an empty page before the first navigation.
    const std::shared_ptr<HtmlDocument>& Document() const { return m_document; }
    // The document's dispatch object (the Document property).
    DispatchPtr DocumentDispatch();

    // element.click(): the handlers run before it returns; false when they
    // cancelled the default action.
    bool Click(const HtmlElementPtr& element);
    // Runs script text in the page (as a page's own script would).
    bool RunScript(std::u16string_view source);
    // What the user typed into a field or chose in a list: the state, then
    // the field's onchange.
    void UserSetValue(const HtmlElementPtr& field, std::u16string_view value);
    void UserSelect(const HtmlElementPtr& select, int index);

    void AdvanceTime(uint64_t ms);
    std::optional<uint64_t> NextTimerDelay() const;

    void SetViewSize(int width, int height);
    Size ViewSize() const { return {m_viewWidth, m_viewHeight}; }
    // Paints the page with its top-left corner at the device context's
    // origin, clipped to the view.
    void Paint(DC& dc);
    // A click of the user at a point of the view: the element there runs
    // its handlers, an anchor navigates. False when nothing is there.
    bool ClickAt(int x, int y);
    HtmlElementPtr ElementAt(int x, int y);
    // The element's border box in the view; nothing when it is not laid out.
    std::optional<Rect> ElementRect(const HtmlElement& element);
    std::vector<HostedControlPlacement> HostedControls();

    // Script errors of the page and load problems, oldest first.
    std::vector<std::u16string> Errors() const;

private:
    class Actions;
    class EntryScope;

    // IHtmlDocumentObserver
    void OnElementsInserted(const std::vector<HtmlElementPtr>& elements) override;
    void OnDocumentChanged() override;
    void OnControlEvent(HtmlElement& object, std::u16string_view event, std::span<const Variant> args) override;
    // IPageScriptHost
    void NavigateFromPage(const std::u16string& url) override;
    std::optional<std::u16string> LoadScriptFile(std::u16string_view url) override;
    DispatchPtr ElementDispatch(const HtmlElementPtr& element) override;
    HtmlElementPtr ElementOfDispatch(const DispatchPtr& object) override;

    // BeforeNavigate2 and the policy; the page to load, or why not.
    NavigateResult Approve(std::u16string_view url, std::optional<PageLocation>& page);
    NavigateResult Load(const std::u16string& url, const PageLocation& page);
    void RunPendingNavigations();
    void CreateControl(HtmlElement& object);
    void ReportError(std::u16string message);
    void Invalidate();
    HtmlLayout& FreshLayout();

    std::filesystem::path m_installationFolder;
    BeforeNavigateHandler m_beforeNavigate;
    std::function<void()> m_invalidate;
    std::shared_ptr<Actions> m_actions;

    std::shared_ptr<HtmlDocument> m_document;
    std::unique_ptr<HtmlPageScripts> m_scripts;
    std::u16string m_url;
    std::string m_folder;

    struct Pending {
        std::u16string url;
        PageLocation page;
    };
    std::optional<Pending> m_pending;
    int m_depth = 0;
    bool m_runningPending = false;

    std::unique_ptr<HtmlLayout> m_layout;
    int m_viewWidth = 800;
    int m_viewHeight = 600;
    bool m_invalidated = false;

    std::deque<std::u16string> m_errors;
};

} // namespace plat
