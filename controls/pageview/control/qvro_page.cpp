/*
 * Puts one page on screen and ties script, window and host together. Properties arrive through a
 * dispatch table, window messages through the On... methods, and both end in one of two views,
 * text or image, chosen by m_pageLoaded and m_displayType. A URL put finds the host's record,
 * loads the view the display type names and copies the notes for the markers, so the type has to
 * be put first. Creating the window clears the URL and the page, so a page is put after that. A
 * released click can go back to the host as an event.
 */
#include "controls/pageview/control/qvro_page.h"

#include "controls/pageview/control/edit_menu.h"
#include "controls/pageview/control/folioc_ids.h"
#include "controls/pageview/control/folioc_resources.h"
#include "controls/pageview/control/host_page_record.h"
#include "controls/pageview/control/page_background.h"
#include "controls/pageview/control/qvro_page_window.h"
#include "controls/pageview/markers/click_dispatch.h"

#include "platform/sysroot/path_resolver.h"
#include "platform/ui/paint.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include <atomic>

namespace {

// Atomic, so the count can be read or changed from any thread without a lock.
std::atomic<int> s_liveObjects { 0 };

// The edit menu's pictures and their size.
constexpr char kEditMenuPictures[] = "image\\menu\\edit\\";
constexpr int kEditItemWidth = 94;
constexpr int kEditItemHeight = 33;
constexpr char kFrequencyTable[] = "data\\qvro.frq";

// The edit menu's items and the base names of their pictures.
struct EditMenuItem {
    plat::UINT command;
    const char* baseName;
};
constexpr EditMenuItem kEditMenuItems[] = {
    { folioc::kCommandSelectAll, "selall" },
    { folioc::kCommandUnselect, "unsel" },
    { folioc::kCommandCopy, "copy" },
    { folioc::kCommandWordPad, "writer" },
};

} // namespace

const plat::DispatchTable<CQvroPage>& CQvroPage::DispatchMap()
{
    using P = CQvroPage;
    using namespace folioc;
    // Built on the first call and shared by all controls. The handlers are private, which works
    // because the table is filled inside a member function. BookName and DatumNew have no getter,
    // and the two widths no setter.
    static const plat::DispatchTable<P> table(u"IQvroPage", kIidQvroPage, {
        plat::DispProperty(kDispDisplayType, u"DisplayType", &P::GetDisplayType, &P::PutDisplayType),
        plat::DispProperty(kDispTextMode, u"TextMode", &P::GetTextMode, &P::PutTextMode),
        plat::DispProperty(kDispAction, u"Action", &P::GetAction, &P::PutAction),
        plat::DispProperty(kDispUrl, u"URL", &P::GetUrl, &P::PutUrl),
        plat::DispMethod(kDispSelectAll, u"SelectAll", &P::SelectAll),
        plat::DispMethod(kDispUnSelected, u"UnSelected", &P::UnSelected),
        plat::DispProperty(kDispHidePage, u"HidePage", &P::GetHidePage, &P::PutHidePage),
        plat::DispPropertyPut(kDispBookName, u"BookName", &P::PutBookName),
        plat::DispPropertyPut(kDispDatumNew, u"DatumNew", &P::PutDatumNew),
        plat::DispMethod(kDispDatumDel, u"DatumDel", &P::DatumDel),
        plat::DispProperty(kDispDisplayMode, u"DisplayMode", &P::GetDisplayMode, &P::PutDisplayMode),
        plat::DispProperty(kDispPattern, u"Pattern", &P::GetPattern, &P::PutPattern),
        plat::DispPropertyGet(kDispSmallWidth, u"SmallWidth", &P::GetSmallWidth),
        plat::DispPropertyGet(kDispBigWidth, u"BigWidth", &P::GetBigWidth),
        plat::DispMethod(kDispSetFont, u"SetFont", &P::SetFont),
    });
    return table;
}

const plat::InterfaceInfo& CQvroPage::EventsInfo()
{
    using namespace folioc;
    // Each control's m_events is constructed from this one object, so it has to outlive them; a
    // function static does.
    static const plat::InterfaceInfo info(u"_IQvroPageEvents", kIidQvroPageEvents, {
        { kEventShowStatus, u"ShowStatus", plat::DISPATCH_METHOD, { plat::VT_BSTR }, plat::VT_EMPTY },
        { kEventAddDatum, u"AddDatum", plat::DISPATCH_METHOD, { plat::VT_UI4 }, plat::VT_EMPTY },
        { kEventHanziInfo, u"HanziInfo", plat::DISPATCH_METHOD, { plat::VT_UI4 }, plat::VT_EMPTY },
    });
    return info;
}

int CQvroPage::LiveObjects()
{
    return s_liveObjects.load();
}

CQvroPage::CQvroPage()
{
    ++s_liveObjects;
}

CQvroPage::~CQvroPage()
{
    // The window goes while every member still exists, because its messages call back into this
    // object: OnDestroy, for one, uses m_markers.
    m_window.reset();
    --s_liveObjects;
}

plat::HRESULT CQvroPage::SetSite(plat::IControlWindowSite* site)
{
    m_site = site;
    return plat::S_OK;
}

plat::HRESULT CQvroPage::CreateControlWindow(plat::HWND parent, const plat::Rect& rect, plat::HWND& window)
{
    // One window per control: a second call fails and leaves the existing window and the caller's
    // handle variable as they were.
    if (m_window)
        return plat::E_FAIL;
    auto created = std::make_unique<CQvroPageWindow>(*this);
    // Stored before Create runs, because OnCreate asks Window() for the handle, and Window()
    // answers null as long as m_window is empty. If Create fails, the reset below lets a later
    // call try again.
    m_window = std::move(created);
    if (!m_window->Create(parent, rect)) {
        m_window.reset();
        return plat::E_FAIL;
    }
    window = m_window->m_hWnd;
    return plat::S_OK;
}

plat::HRESULT CQvroPage::SetObjectRects(const plat::Rect& rect)
{
    if (m_window)
        m_window->MoveWindow(rect);
    return plat::S_OK;
}

plat::HRESULT CQvroPage::DestroyControlWindow()
{
    m_window.reset();
    return plat::S_OK;
}

plat::HWND CQvroPage::Window() const
{
    return m_window ? m_window->m_hWnd : nullptr;
}

// Puts the control in its starting state for a new window. Display type, display mode, text mode
// and action keep what was put before; the URL and the page do not.
void CQvroPage::OnCreate(const plat::Rect& client)
{
    // 1 stands for a visible window. The member starts at 0, and PutHidePage ignores an unchanged
    // value, so without this line a first put of 0 would not hide the window.
    m_hidePage = 1;
    m_url.clear();

    m_settings.Setup();
    m_settings.ReadFont();
    m_pageFont = m_settings.MakePageFont();

    m_pageLoaded = false;
    m_pageNotes.clear();

    m_selectionCursor = FoliocResources().LoadCursor(folioc::kSelectionCursor);
    m_arrowCursor = plat::LoadSystemCursor(plat::IDC_ARROW);

    const std::filesystem::path& root = m_settings.Root();
    // Without an installation folder there is nothing to find below it.
    if (!root.empty()) {
        // A table that cannot be resolved leaves the decoder with an empty path; creation goes on
        // all the same.
        m_decoder.SetPath(plat::ResolvePath(root, kFrequencyTable).value_or(std::filesystem::path()));
        m_background = LoadBackgroundPicture(root);
    }

    m_imageLens.Setup(m_settings.MagnifierFolder());
    m_textLens.Setup(m_settings.MagnifierFolder());

    // The menu is set before the views are, since both are handed m_popup.Menu() further down.
    m_popup.SetMenu(LoadEditMenu(), 0);
    for (const EditMenuItem& item : kEditMenuItems)
        m_popup.SetOwnerDrawItem(item.command, item.baseName, false);
    m_popup.SetImageFolder(root.empty() ? std::string() : root.string() + "/" + kEditMenuPictures);
    m_popup.SetItemSize(kEditItemWidth, kEditItemHeight);

    m_smallWidth = client.Width();
    // Multiplied before the division, so that only the end result is rounded down: a width of 320
    // gives 1600 / 3 = 533, where 320 / 3 * 5 would give 530. SetObjectRects leaves both widths
    // alone.
    m_bigWidth = client.Width() * 5 / 3;

    m_markers.Setup(client, FoliocResources());

    const plat::HWND window = Window();
    // The markers get pointers into m_textView and m_settings. Both are declared before m_markers
    // in the class, so they are destroyed after it; keep that order. The same holds for the popup
    // and lenses handed to the views.
    m_markers.SetTextPage(&m_textView.Parser(), &m_settings);
    m_textView.Setup(window, &m_popup, m_popup.Menu(), &m_textLens);
    // PutAction skips an unchanged value, so an action put before the window existed would not be
    // passed on again after Setup; it is repeated here for both views.
    m_textView.SetAction(m_action);
    m_imageView.Setup(window, &m_popup, m_popup.Menu(), &m_imageLens);
    m_imageView.SetAction(m_action);
}

void CQvroPage::OnDestroy()
{
    m_markers.Release();
}

void CQvroPage::OnDraw(plat::DC& dc, const plat::Rect& rect)
{
    // Without a page neither view is asked to draw; only the background picture shows.
    if (!m_pageLoaded) {
        DrawBackground(dc, m_background, rect, plat::GetSystemMetrics(plat::SM_CXSCREEN));
        return;
    }
    if (ShowsImage())
        m_imageView.Draw(dc, rect);
    else
        m_textView.Draw(dc, rect);
    // The enlarged view shows no markers.
    if (m_displayMode == 0)
        m_markers.Draw(dc, rect, ShowsImage());
}

// The four edit commands count as handled even when no page is loaded; they then do nothing.
// SelectAll and UnSelected come through here too, so script and menu act alike.
bool CQvroPage::OnCommand(plat::UINT command)
{
    using namespace folioc;
    if (command != kCommandSelectAll && command != kCommandUnselect && command != kCommandCopy
        && command != kCommandWordPad)
        return false;
    if (ShowsImage()) {
        switch (command) {
        case kCommandSelectAll: m_imageView.SelectAll(); break;
        case kCommandUnselect: m_imageView.Unselect(); break;
        case kCommandCopy: m_imageView.Copy(); break;
        // Only the WordPad command can get here, as the test at the top let just four through. A
        // fifth command needs its own case in both switches.
        default: m_imageView.OpenWordPad(); break;
        }
    } else if (ShowsText()) {
        switch (command) {
        case kCommandSelectAll: m_textView.SelectAll(); break;
        case kCommandUnselect: m_textView.Unselect(); break;
        case kCommandCopy: m_textView.Copy(); break;
        default: m_textView.OpenWordPad(); break;
        }
    }
    return true;
}

void CQvroPage::OnKillFocus()
{
    if (ShowsImage())
        m_imageView.Unselect();
    else if (ShowsText())
        m_textView.Unselect();
}

void CQvroPage::OnMouseMove(plat::UINT keys, plat::Point point)
{
    if (ShowsImage()) {
        m_imageView.OnMouseMove(point, keys);
    } else if (ShowsText()) {
        m_textView.OnMouseMove(point, keys);
        // A selection drag draws the characters anew over the window: the
        // markers go over them again.
        if (m_action == folioc::kActionSelect && m_displayMode == 0)
            DrawMarkersOnWindow();
    }
}

void CQvroPage::OnLButtonDown(plat::Point point)
{
    if (ShowsImage())
        m_imageView.OnButtonDown(point);
    else if (ShowsText())
        m_textView.OnButtonDown(point);
}

void CQvroPage::OnLButtonUp(plat::Point point)
{
    // With a page loaded, a page that is not an image is a text page, so the plain else below is
    // enough.
    if (!m_pageLoaded || !m_window)
        return;
    // In the note action the click is the markers' alone.
    if (m_action != folioc::kActionNote) {
        if (ShowsImage())
            m_imageView.OnButtonUp(point);
        else
            m_textView.OnButtonUp(point);
    }
    plat::Rect client;
    m_window->GetClientRect(&client);
    // The click is resolved against the client size as it is now, not the width kept at creation.
    // Only the two kinds below reach the host; any other outcome ends here.
    const ClickEvent event = ResolveClick(ShowsImage() ? PageKind::Image : PageKind::Text, m_action, point,
        { client.Width(), client.Height() }, m_markers, m_pending);
    if (event.kind == ClickEvent::Kind::AddDatum)
        m_events.FireEvent(folioc::kEventAddDatum, event.argument);
    else if (event.kind == ClickEvent::Kind::HanziInfo)
        m_events.FireEvent(folioc::kEventHanziInfo, event.argument);
}

void CQvroPage::OnLButtonDblClk(plat::Point point)
{
    bool repaint = false;
    if (ShowsImage())
        repaint = m_imageView.OnDoubleClick(point);
    else if (ShowsText())
        repaint = m_textView.OnDoubleClick(point);
    // The view reports whether its double click changed what is to be seen.
    if (repaint)
        Repaint(false);
}

bool CQvroPage::OnMenuDrawItem(int id, plat::DRAWITEMSTRUCT* item)
{
    // The same test stands in OnMenuMeasureItem. Keep the two alike, or an item would be measured
    // by one side and drawn by another.
    if (id != 0 || m_action != folioc::kActionSelect || !item)
        return false;
    m_popup.DrawItem(item);
    return true;
}

bool CQvroPage::OnMenuMeasureItem(int id, plat::MEASUREITEMSTRUCT* item)
{
    if (id != 0 || m_action != folioc::kActionSelect || !item)
        return false;
    m_popup.MeasureItem(item);
    return true;
}

int16_t CQvroPage::GetDisplayType() const
{
    // m_displayType starts at 3 and keeps the last put, but a caller sees 0 until a page is
    // loaded.
    return m_pageLoaded ? m_displayType : int16_t(0);
}

void CQvroPage::PutTextMode(int16_t mode)
{
    if (mode == m_textMode)
        return;
    m_textMode = mode;
    Repaint(true);
}

void CQvroPage::PutAction(int16_t action)
{
    if (action == m_action)
        return;
    m_action = action;
    // Both views take the action, not just the one shown, so that a page of the other type loaded
    // later already works by it.
    m_textView.SetAction(action);
    m_imageView.SetAction(action);
    Repaint(false);
}

void CQvroPage::PutUrl(const std::u16string& url)
{
    // No test for an unchanged URL, unlike the other puts: putting the same token again loads the
    // record again. Without a record the repaint brings back the background.
    m_url = url;
    LoadPage();
    Repaint(false);
}

void CQvroPage::SelectAll()
{
    OnCommand(folioc::kCommandSelectAll);
}

void CQvroPage::UnSelected()
{
    OnCommand(folioc::kCommandUnselect);
}

void CQvroPage::PutHidePage(int16_t hidden)
{
    if (hidden == m_hidePage)
        return;
    m_hidePage = hidden;
    if (m_window && m_window->m_hWnd)
        m_window->ShowWindow(hidden ? plat::SW_SHOW : plat::SW_HIDE);
}

void CQvroPage::PutBookName(const std::u16string& name)
{
    m_settings.SetBookName(name);
}

void CQvroPage::PutDatumNew(int32_t id)
{
    // The stored note joins the markers and shows at once where markers
    // show: on a page in the fitted view. Elsewhere it is drawn into a
    // one-pixel scratch surface, and shows when markers do.
    std::unique_ptr<plat::DC> dc;
    // All three conditions must hold for drawing on the window; if no DC comes back, the scratch
    // surface serves as well, so that ApplyDatumNew has a DC to draw to.
    if (m_window && m_pageLoaded && m_displayMode == 0)
        dc = plat::GetDC(m_window->m_hWnd);
    if (!dc) {
        dc = plat::DC::CreateCompatibleDC(nullptr);
        dc->SelectObject(plat::CreateBitmap(1, 1, 1, 32, nullptr));
    }
    ApplyDatumNew(id, m_pending, m_markers, *dc);
}

void CQvroPage::DatumDel()
{
    if (!m_pageLoaded)
        return;
    // m_pageNotes is filled only by LoadPage, so this replaces the markers with those the page
    // came with.
    m_markers.Load(m_pageNotes.data(), m_pageNotes.size());
    Repaint(true);
}

void CQvroPage::PutDisplayMode(int16_t mode)
{
    // Values other than 0 and 1 are dropped without an error, and the old mode stays.
    if ((mode != 0 && mode != 1) || mode == m_displayMode)
        return;
    m_displayMode = mode;
    // The view of the page shown renders for the new mode, the other only
    // takes it; the change shows at the next paint.
    const bool image = m_displayType == folioc::kImagePage;
    m_textView.SetDisplayMode(mode, !image);
    m_imageView.SetDisplayMode(mode, image);
}

void CQvroPage::PutPattern(int32_t pattern)
{
    // The pattern lives in m_settings, which both views refer to. Only a text page is rendered
    // anew; a scanned page is just painted again.
    if (pattern == m_settings.Pattern())
        return;
    m_settings.SetPattern(pattern);
    if (ShowsText())
        m_textView.Render();
    Repaint(true);
}

void CQvroPage::SetFont()
{
    m_settings.ReadFont();
    m_pageFont = m_settings.MakePageFont();
    if (ShowsText())
        m_textView.Render();
    Repaint(true);
}

void CQvroPage::LoadPage()
{
    // The old page is dropped before the lookup, so an unknown token leaves no page, no notes and
    // no markers instead of the previous ones.
    m_pageLoaded = false;
    m_pageNotes.clear();
    m_markers.Load(nullptr, 0);
    const PageRecord* record = PageRecordOfUrl(m_url);
    if (!record)
        return;
    // Set before the data is looked at: a record that cannot be decoded still counts as a page,
    // with its notes and markers, and the text view shows an error in place of text.
    m_pageLoaded = true;
    // The views and the decoder take copies of the data: the host's record
    // stays as it was, and a second load of it shows the page again.
    if (m_displayType == folioc::kImagePage)
        m_imageView.LoadImage(record->data.data(), record->data.size());
    else
        LoadText(*record);
    m_pageNotes = CopyPageNotes(*record);
    m_markers.Load(m_pageNotes.data(), m_pageNotes.size());
}

void CQvroPage::LoadText(const PageRecord& record)
{
    std::optional<std::vector<uint8_t>> text =
        m_decoder.Decode(uint32_t(record.pageNumber), record.data.data(), record.data.size());
    // The hits go in before either outcome, so those of the page before do not stay behind when
    // decoding fails.
    m_textView.SetHits(record.hitRanges, record.hitWord);
    if (!text) {
        m_textView.ShowPageDataError();
        return;
    }
    m_textView.LoadText(text->data(), text->size());
}

void CQvroPage::DrawMarkersOnWindow()
{
    std::unique_ptr<plat::DC> dc = m_window ? plat::GetDC(m_window->m_hWnd) : nullptr;
    if (!dc)
        return;
    plat::Rect client;
    m_window->GetClientRect(&client);
    // The last argument says this is no scanned page; the sole caller, OnMouseMove, gets here only
    // for text.
    m_markers.Draw(*dc, client, false);
}

void CQvroPage::Repaint(bool erase)
{
    // Properties can be put before there is a window, and m_window is already set while Create is
    // still running, so both the object and its handle are tested.
    if (m_window && m_window->m_hWnd)
        m_window->Invalidate(erase);
}
