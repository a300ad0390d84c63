/*
 * Runs one page at a time: a navigation goes to the host's handler and the folder policy, then
 * Load swaps in a new document, creates its controls and runs its scripts. Calls that can run
 * script open an EntryScope, which counts nesting in m_depth; navigations asked for meanwhile wait
 * in m_pending until the count is back at zero. Document changes return through the observer
 * methods and invalidate the view. Painting, hit tests and placement queries go through
 * FreshLayout, which lays out again when the layout is stale.
 */
#include "platform/html/html_browser.h"

#include "platform/html/hosted_control.h"
#include "platform/html/html_form_fields.h"
#include "platform/html/html_layout.h"
#include "platform/html/html_parser.h"
#include "platform/text/utf_conversion.h"

#include <fstream>
#include <iterator>

namespace plat {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxKeptErrors = 32;
constexpr size_t kMaxScriptFileBytes = 1u << 20;

// The size is checked before reading, so that a huge file is not pulled into memory, and again
// afterwards, since the file may have grown in between. A file of exactly limit bytes is accepted.
std::optional<std::string> ReadBounded(const fs::path& file, size_t limit)
{
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return std::nullopt;
    uintmax_t size = fs::file_size(file, error);
    if (error || size > limit)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

fs::path NormalFolder(const fs::path& folder)
{
    std::error_code error;
    fs::path absolute = fs::absolute(folder, error);
    fs::path normal = (error ? folder : absolute).lexically_normal();
    // A trailing separator leaves an empty last part, so pages/ is cut back to pages. A bare root
    // has no relative path and is left alone.
    if (normal.has_relative_path() && normal.filename().empty())
        normal = normal.parent_path();
    return normal;
}

} // namespace

// The dispatch objects' way back to the engine; cut when it goes.
class HtmlBrowser::Actions final : public IHtmlDomActions {
public:
    explicit Actions(HtmlBrowser& browser) : m_browser(&browser) {}
    // Dispatch objects share ownership of this one and can outlive the browser; after this call
    // their clicks return false instead of reaching a destroyed engine.
    void Detach() { m_browser = nullptr; }
    bool ClickElement(const HtmlElementPtr& element) override
    {
        return m_browser && m_browser->Click(element);
    }

private:
    HtmlBrowser* m_browser;
};

// One call from the host into the engine: navigations that scripts asked
// for load when the outermost call returns.
class HtmlBrowser::EntryScope {
public:
    explicit EntryScope(HtmlBrowser& browser) : m_browser(browser) { ++m_browser.m_depth; }
    ~EntryScope()
    {
        // With a click that runs a handler that calls back into RunScript, the count goes 1, 2, 1,
        // 0, and only the last step loads what is pending.
        if (--m_browser.m_depth == 0)
            m_browser.RunPendingNavigations();
    }
    EntryScope(const EntryScope&) = delete;
    EntryScope& operator=(const EntryScope&) = delete;

private:
    HtmlBrowser& m_browser;
};

HtmlBrowser::HtmlBrowser(const fs::path& installationFolder)
    : m_installationFolder(NormalFolder(installationFolder))
    , m_actions(std::make_shared<Actions>(*this))
    , m_document(HtmlDocument::Create())
{
    // Parsed before the observer is set, so that building the blank page cannot call back while
    // m_scripts is still null.
    ParseHtmlDocument(*m_document, u"<html><head></head><body></body></html>");
    m_document->SetObserver(this);
    m_scripts = std::make_unique<HtmlPageScripts>(m_document, *this);
}

HtmlBrowser::~HtmlBrowser()
{
    m_actions->Detach();
    // The observer goes before the scripts, because OnControlEvent uses m_scripts without a null
    // check.
    m_document->SetObserver(nullptr);
    m_scripts.reset();
}

DispatchPtr HtmlBrowser::DocumentDispatch()
{
    return MakeDocumentDispatch(m_document, m_actions);
}

void HtmlBrowser::ReportError(std::u16string message)
{
    m_errors.push_back(std::move(message));
    while (m_errors.size() > kMaxKeptErrors)
        m_errors.pop_front();
}

std::vector<std::u16string> HtmlBrowser::Errors() const
{
    std::vector<std::u16string> all(m_errors.begin(), m_errors.end());
    // These belong to the current page's scripts and go with them at the next load, while m_errors
    // carries over from page to page.
    all.insert(all.end(), m_scripts->Errors().begin(), m_scripts->Errors().end());
    return all;
}

void HtmlBrowser::Invalidate()
{
    // One call to the host covers all changes until Paint clears the flag. It is set before the
    // callback, so a change made inside the callback does not call the host again.
    if (m_invalidated)
        return;
    m_invalidated = true;
    if (m_invalidate)
        m_invalidate();
}

// Loaded here means only that the navigation may go ahead; page is filled in that case and left
// untouched otherwise. The handler is asked before the policy, so the host also sees URLs that
// would be refused.
NavigateResult HtmlBrowser::Approve(std::u16string_view url, std::optional<PageLocation>& page)
{
    std::u16string written(url);
    bool cancel = false;
    if (m_beforeNavigate)
        m_beforeNavigate(written, cancel);
    if (cancel)
        return NavigateResult::Cancelled;
    ResolvedNavigation resolved = ResolveNavigation(m_installationFolder, m_folder, written);
    if (!resolved.page) {
        ReportError(u"navigation refused: " + written);
        return NavigateResult::Refused;
    }
    page = std::move(resolved.page);
    return NavigateResult::Loaded;
}

NavigateResult HtmlBrowser::Navigate(std::u16string_view url)
{
    // Read before the scope below raises m_depth; afterwards it would be true for every call.
    bool inCallback = m_depth > 0;
    EntryScope entry(*this);
    std::optional<PageLocation> page;
    NavigateResult approved = Approve(url, page);
    if (approved != NavigateResult::Loaded)
        return approved;
    if (inCallback) {
        // There is one slot, so a later request replaces an earlier one that has not loaded yet.
        m_pending = Pending{std::u16string(url), std::move(*page)};
        return NavigateResult::Deferred;
    }
    // Runs at depth 1, so what onload navigates to waits until entry is destroyed. The result is
    // that of this first page, even if another one is shown by the time the caller gets it.
    return Load(std::u16string(url), *page);
}

void HtmlBrowser::NavigateFromPage(const std::u16string& url)
{
    std::optional<PageLocation> page;
    if (Approve(url, page) == NavigateResult::Loaded)
        m_pending = Pending{url, std::move(*page)};
}

void HtmlBrowser::RunPendingNavigations()
{
    // Keeps a scope that closes during a load from starting a second loop; the loop already
    // running picks up the new request.
    if (m_runningPending)
        return;
    m_runningPending = true;
    // With a limit of 8, a page that keeps navigating from onload is loaded eight times here, and
    // the request left after that is reported and dropped.
    for (int chained = 0; m_pending && chained < kMaxChainedNavigations; ++chained) {
        Pending next = std::move(*m_pending);
        // Emptied before Load, so that a request made by the page being loaded is told apart from
        // this one and gets the next turn.
        m_pending.reset();
        // Raised by hand, since the scope that led here has already counted down to zero; the
        // page's scripts must find themselves inside an entry.
        ++m_depth;
        Load(next.url, next.page);
        --m_depth;
    }
    if (m_pending) {
        ReportError(u"navigation dropped after too many in a row: " + m_pending->url);
        m_pending.reset();
    }
    m_runningPending = false;
}

NavigateResult HtmlBrowser::Load(const std::u16string& url, const PageLocation& page)
{
    // Reading and parsing both finish before any member changes, so a failure leaves the old page
    // in place and running.
    std::optional<std::string> bytes = ReadBounded(page.file, kMaxPageBytes);
    if (!bytes) {
        ReportError(u"page cannot be read: " + url);
        return NavigateResult::NotLoaded;
    }
    std::shared_ptr<HtmlDocument> document = HtmlDocument::Create();
    if (!ParseHtmlDocument(*document, DecodeHtmlBytes(*bytes))) {
        ReportError(u"page too large: " + url);
        return NavigateResult::NotLoaded;
    }

    // The old page goes first: its scripts and controls end with it.
    m_document->SetObserver(nullptr);
    m_scripts.reset();
    m_document = std::move(document);
    m_url = url;
    m_folder = page.folder;
    m_layout.reset();

    // Controls come before the scripts, which may use them as soon as they run. The observer is
    // still off, so an event fired during creation cannot reach the null m_scripts.
    for (const HtmlElementPtr& element : m_document->AllElements())
        CreateControl(*element);
    m_document->SetObserver(this);
    m_scripts = std::make_unique<HtmlPageScripts>(m_document, *this);
    m_scripts->RunPageScripts();
    m_scripts->FireLoad();
    // The scripts may have set the flag already; clearing it makes sure that the host hears about
    // the finished page.
    m_invalidated = false;
    Invalidate();
    return NavigateResult::Loaded;
}

// Script files go through the same folder policy as pages, but the host's navigation handler is
// not asked. A file over 1 MiB counts as missing.
std::optional<std::u16string> HtmlBrowser::LoadScriptFile(std::u16string_view url)
{
    ResolvedNavigation resolved = ResolveNavigation(m_installationFolder, m_folder, url);
    if (!resolved.page)
        return std::nullopt;
    std::optional<std::string> bytes = ReadBounded(resolved.page->file, kMaxScriptFileBytes);
    if (!bytes)
        return std::nullopt;
    return DecodeHtmlBytes(*bytes);
}

DispatchPtr HtmlBrowser::ElementDispatch(const HtmlElementPtr& element)
{
    return MakeElementDispatch(element, m_actions);
}

HtmlElementPtr HtmlBrowser::ElementOfDispatch(const DispatchPtr& object)
{
    return plat::ElementOfDispatch(object);
}

void HtmlBrowser::CreateControl(HtmlElement& object)
{
    // An element that already has a control keeps it, so being inserted again does not create a
    // second one.
    if (!object.Is(u"object") || object.Control())
        return;
    std::optional<std::u16string> classid = object.GetAttributeText(u"classid");
    if (!classid)
        return;
    std::optional<Guid> clsid = ParseObjectClassId(*classid);
    if (!clsid) {
        ReportError(u"object " + object.Id() + u": class id not understood: " + *classid);
        return;
    }
    HRESULT status = S_OK;
    std::shared_ptr<HostedControl> control = HostedControl::Create(object, *clsid, status);
    if (!control) {
        // Written as a signed decimal: REGDB_E_CLASSNOTREG, 0x80040154, shows as -2147221164.
        std::string code = std::to_string(static_cast<int32_t>(status));
        ReportError(u"object " + object.Id() + u": control " + clsid->ToString() + u" not created ("
            + Utf8ToUtf16(code) + u")");
        return;
    }
    object.SetControl(std::move(control));
}

void HtmlBrowser::OnElementsInserted(const std::vector<HtmlElementPtr>& elements)
{
    for (const HtmlElementPtr& element : elements)
        CreateControl(*element);
}

void HtmlBrowser::OnDocumentChanged()
{
    Invalidate();
}

void HtmlBrowser::OnControlEvent(HtmlElement& object, std::u16string_view event, std::span<const Variant> args)
{
    // A navigation that the handler asks for must not replace the page while the control is still
    // inside its event call.
    EntryScope entry(*this);
    m_scripts->FireControlEvent(object, event, args);
}

bool HtmlBrowser::Click(const HtmlElementPtr& element)
{
    // A caller may still hold an element of an earlier page; the current page's scripts must not
    // run for it.
    if (!element || element->Document() != m_document)
        return false;
    EntryScope entry(*this);
    // The page's scripts may go with a navigation only after this returns.
    return m_scripts->Click(element);
}

bool HtmlBrowser::RunScript(std::u16string_view source)
{
    EntryScope entry(*this);
    return m_scripts->Eval(source, "script");
}

void HtmlBrowser::UserSetValue(const HtmlElementPtr& field, std::u16string_view value)
{
    // Setting the value the field already has is no change, so onchange does not run.
    if (!field || field->Document() != m_document || FieldValue(*field) == value)
        return;
    EntryScope entry(*this);
    // The new value is in place before the event, so the handler reads what the user typed.
    SetFieldValue(*field, value);
    m_scripts->FireEvent(field, u"change");
}

void HtmlBrowser::UserSelect(const HtmlElementPtr& select, int index)
{
    if (!select || select->Document() != m_document || SelectedIndex(*select) == index)
        return;
    EntryScope entry(*this);
    SetSelectedIndex(*select, index);
    m_scripts->FireEvent(select, u"change");
}

void HtmlBrowser::AdvanceTime(uint64_t ms)
{
    EntryScope entry(*this);
    m_scripts->AdvanceTime(ms);
}

std::optional<uint64_t> HtmlBrowser::NextTimerDelay() const
{
    return m_scripts->NextTimerDelay();
}

void HtmlBrowser::SetViewSize(int width, int height)
{
    if (width == m_viewWidth && height == m_viewHeight)
        return;
    // Negative sizes are kept as 0, so layout is not given a negative width or height.
    m_viewWidth = std::max(width, 0);
    m_viewHeight = std::max(height, 0);
    Invalidate();
}

HtmlLayout& HtmlBrowser::FreshLayout()
{
    if (!m_layout)
        m_layout = std::make_unique<HtmlLayout>(m_installationFolder);
    // Checked at each use, so several changes in a row cost one layout, made when something next
    // needs it.
    if (!m_layout->IsFresh(*m_document, m_viewWidth, m_viewHeight))
        m_layout->Update(m_document, m_folder, m_viewWidth, m_viewHeight);
    return *m_layout;
}

void HtmlBrowser::Paint(DC& dc)
{
    FreshLayout().Paint(dc);
    // From here on the next change calls the host again.
    m_invalidated = false;
}

HtmlElementPtr HtmlBrowser::ElementAt(int x, int y)
{
    return FreshLayout().ElementAt(x, y);
}

bool HtmlBrowser::ClickAt(int x, int y)
{
    HtmlElementPtr element = ElementAt(x, y);
    if (!element)
        return false;
    // The result tells whether something was hit, so a handler that cancels the default action
    // does not turn it into false.
    Click(element);
    return true;
}

std::optional<Rect> HtmlBrowser::ElementRect(const HtmlElement& element)
{
    return FreshLayout().ElementRect(element);
}

std::vector<HostedControlPlacement> HtmlBrowser::HostedControls()
{
    std::vector<HostedControlPlacement> placements;
    for (const HtmlElementPtr& element : m_document->AllElements()) {
        HostedControl* control = element->Control();
        if (!control)
            continue;
        std::optional<Rect> rect = ElementRect(*element);
        // A control whose element is not laid out stays in the list with an empty rectangle and
        // visible false, so that the site can hide its window.
        HostedControlPlacement placement{element, control->Object(), rect.value_or(Rect{}), rect.has_value()};
        placements.push_back(std::move(placement));
    }
    return placements;
}

} // namespace plat
