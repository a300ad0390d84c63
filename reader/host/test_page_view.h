// Test helper (included by the tests only): a stand-in for the page view
// control, served inside the test process under the control's class id, for
// the main pages that host it. It has the members and events the pages'
// scripts use, with the page view control's dispatch ids and types, and
// takes a page the way the control must: during the URL put it looks the
// token up, decodes and renders a text page from the record into pictures
// of its own and copies the note items, so that it paints the page later
// without the record. Hosted in a window (through the control site) it
// paints into a child window of its own, which HidePage shows and hides.
//
// IQvroPage: 1 DisplayType (I2)   2 TextMode (I2)   3 Action (I2)   4 URL
// (BSTR)   5 SelectAll()   6 UnSelected()   7 HidePage (I2)   8 BookName
// (put BSTR)   9 DatumNew (put I4)   10 DatumDel()   11 DisplayMode (I2,
// 0 and 1 only)   12 Pattern (I4)   13 SmallWidth   14 BigWidth (get I4)
// 15 SetFont().
// _IQvroPageEvents: 1 ShowStatus(BSTR)   2 AddDatum(UI4)   3 HanziInfo(UI4).
#pragma once

#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/page_text_decoder.h"
#include "controls/pageview/model/text_page_picture.h"
#include "platform/com/class_factory.h"
#include "platform/com/class_objects.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch_impl.h"
#include "platform/gdi/brush.h"
#include "platform/text/utf_conversion.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "reader/host/windowed_test_control.h"
#include "search/page_record_token.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host_test {

inline const plat::Guid kPageViewClsid = plat::GuidFromLiteral("{4C71E221-5A2B-11D5-9C3E-0050A4B1C7D2}");
inline const plat::Guid kPageViewEventsIid = plat::GuidFromLiteral("{4C71E222-5A2B-11D5-9C3E-0050A4B1C7D2}");

inline const plat::InterfaceInfo& PageViewEvents()
{
    static const plat::InterfaceInfo info(u"_IQvroPageEvents", kPageViewEventsIid, {
        {1, u"ShowStatus", plat::DISPATCH_METHOD, {plat::VT_BSTR}, plat::VT_EMPTY},
        {2, u"AddDatum", plat::DISPATCH_METHOD, {plat::VT_UI4}, plat::VT_EMPTY},
        {3, u"HanziInfo", plat::DISPATCH_METHOD, {plat::VT_UI4}, plat::VT_EMPTY},
    });
    return info;
}

inline const bool kFakePageViewWindowClass =
    plat::RegisterClass({0, nullptr, nullptr, plat::Brush(), u"FakePageViewWindow"});

class FakePageView;

class FakePageViewWindow final : public plat::CWnd {
public:
    explicit FakePageViewWindow(FakePageView& view) : m_view(view) {}
    const plat::MessageMap& GetMessageMap() const override
    {
        static const plat::MessageMap map(&plat::CWnd::GetMessageMap(), {plat::on::Paint(&FakePageViewWindow::OnPaint)});
        return map;
    }

private:
    void OnPaint();

    FakePageView& m_view;
};

class FakePageView final : public plat::DispatchImpl<FakePageView>,
                           public plat::IConnectionPointContainer,
                           public WindowedTestControl {
public:
    static const plat::DispatchTable<FakePageView>& DispatchMap()
    {
        using F = FakePageView;
        static const plat::DispatchTable<F> table(u"IQvroPage",
            plat::GuidFromLiteral("{4C71E220-5A2B-11D5-9C3E-0050A4B1C7D2}"), {
                plat::DispProperty(1, u"DisplayType", &F::GetDisplayType, &F::PutDisplayType),
                plat::DispProperty(2, u"TextMode", &F::GetTextMode, &F::PutTextMode),
                plat::DispProperty(3, u"Action", &F::GetAction, &F::PutAction),
                plat::DispProperty(4, u"URL", &F::GetUrl, &F::PutUrl),
                plat::DispMethod(5, u"SelectAll", &F::SelectAll),
                plat::DispMethod(6, u"UnSelected", &F::UnSelected),
                plat::DispProperty(7, u"HidePage", &F::GetHidePage, &F::PutHidePage),
                plat::DispPropertyPut(8, u"BookName", &F::PutBookName),
                plat::DispPropertyPut(9, u"DatumNew", &F::PutDatumNew),
                plat::DispMethod(10, u"DatumDel", &F::DatumDel),
                plat::DispProperty(11, u"DisplayMode", &F::GetDisplayMode, &F::PutDisplayMode),
                plat::DispProperty(12, u"Pattern", &F::GetPattern, &F::PutPattern),
                plat::DispPropertyGet(13, u"SmallWidth", &F::GetSmallWidth),
                plat::DispPropertyGet(14, u"BigWidth", &F::GetBigWidth),
                plat::DispMethod(15, u"SetFont", &F::SetFont),
            });
        return table;
    }

    // The folder whose data\qvro.frq decodes page text, and the size the
    // pages give the control.
    static std::filesystem::path& Root()
    {
        static std::filesystem::path root;
        return root;
    }
    static std::vector<std::weak_ptr<FakePageView>>& Made()
    {
        static std::vector<std::weak_ptr<FakePageView>> made;
        return made;
    }

    FakePageView()
        : WindowedTestControl(m_window, u"FakePageViewWindow")
    {
        m_settings.SetPattern(1);
        m_decoder.SetPath(Root() / "data" / "qvro.frq");
    }

    std::vector<plat::ConnectionPoint*> ConnectionPoints() override { return {&m_events}; }

    plat::HRESULT CreateControlWindow(plat::HWND parent, const plat::Rect& rect, plat::HWND& window) override
    {
        client = {0, 0, rect.Width(), rect.Height()};
        return kFakePageViewWindowClass ? WindowedTestControl::CreateControlWindow(parent, rect, window) : plat::E_FAIL;
    }
    const plat::CWnd& Window() const { return m_window; }

    void FireAddDatum(uint32_t token) { m_events.FireEvent(2, token); }
    void FireHanziInfo(uint32_t code) { m_events.FireEvent(3, code); }

    // Paints what it holds into `rect` of the device context.
    void Paint(plat::DC& dc, const plat::Rect& rect)
    {
        if (m_text && m_displayType != 2) {
            m_text->Draw(dc, rect, m_displayMode, {0, 0});
            return;
        }
        dc.FillRect(rect, plat::Brush::CreateSolidBrush(m_settings.PageBackground()));
    }

    // What the page handed over, in order.
    std::vector<int16_t> displayTypes;
    std::vector<std::u16string> urls;
    std::vector<int16_t> hidePages;
    std::vector<std::u16string> bookNames;
    std::vector<int32_t> datumNews;
    std::vector<int16_t> actions;
    std::vector<int16_t> displayModes;
    std::vector<int32_t> patterns;
    int fontCalls = 0;

    // What it took of the last page record.
    bool loaded = false;
    int32_t pageNumber = 0;
    std::vector<uint8_t> imageData;
    std::vector<DatumItem> notes;
    plat::Rect client{0, 0, 797, 631};

private:
    int16_t GetDisplayType() const { return loaded ? m_displayType : int16_t(0); }
    void PutDisplayType(int16_t type)
    {
        m_displayType = type;
        displayTypes.push_back(type);
    }
    int16_t GetTextMode() const { return m_textMode; }
    void PutTextMode(int16_t mode) { m_textMode = mode; }
    int16_t GetAction() const { return m_action; }
    void PutAction(int16_t action)
    {
        m_action = action;
        actions.push_back(action);
    }
    std::u16string GetUrl() const { return m_url; }
    void PutUrl(const std::u16string& url)
    {
        m_url = url;
        urls.push_back(url);
        Load(url);
    }
    void SelectAll() {}
    void UnSelected() {}
    int16_t GetHidePage() const { return m_hidePage; }
    void PutHidePage(int16_t value)
    {
        if (value != m_hidePage && m_window.m_hWnd)
            m_window.ShowWindow(value ? plat::SW_SHOW : plat::SW_HIDE);
        m_hidePage = value;
        hidePages.push_back(value);
    }
    void PutBookName(const std::u16string& name)
    {
        m_settings.SetBookName(name);
        bookNames.push_back(name);
    }
    void PutDatumNew(int32_t id) { datumNews.push_back(id); }
    void DatumDel() {}
    int16_t GetDisplayMode() const { return m_displayMode; }
    void PutDisplayMode(int16_t mode)
    {
        displayModes.push_back(mode);
        if (mode == 0 || mode == 1)
            m_displayMode = mode;
    }
    int32_t GetPattern() const { return m_settings.Pattern(); }
    void PutPattern(int32_t pattern)
    {
        patterns.push_back(pattern);
        m_settings.SetPattern(pattern);
        if (m_text)
            m_text->Render();
    }
    int32_t GetSmallWidth() const { return client.Width(); }
    int32_t GetBigWidth() const { return client.Width() * 5 / 3; }
    void SetFont() { ++fontCalls; }

    void Load(const std::u16string& url)
    {
        loaded = false;
        m_text.reset();
        const PageRecord* record = url.size() <= 19 ? LookupPageRecord(plat::Utf16ToUtf8(url)) : nullptr;
        if (!record)
            return;
        loaded = true;
        pageNumber = record->pageNumber;
        notes = record->noteItems;
        if (m_displayType == 2) {
            imageData = record->data;
            return;
        }
        std::optional<std::vector<uint8_t>> text =
            m_decoder.Decode(uint32_t(record->pageNumber), record->data.data(), record->data.size());
        if (!text)
            return;
        m_text = std::make_unique<CTextPagePicture>(m_settings);
        m_text->SetHits(record->hitRanges, record->hitWord);
        if (!m_text->Setup(client, nullptr) || !m_text->LoadText(text->data(), text->size()))
            m_text.reset();
    }

    plat::ConnectionPoint m_events{PageViewEvents()};
    FakePageViewWindow m_window{*this};
    CPageRenderSettings m_settings;
    CPageTextDecoder m_decoder;
    std::unique_ptr<CTextPagePicture> m_text;
    std::u16string m_url;
    int16_t m_displayType = 3;
    int16_t m_textMode = 1;
    int16_t m_action = 0;
    int16_t m_hidePage = 1;
    int16_t m_displayMode = 0;
};

inline void FakePageViewWindow::OnPaint()
{
    plat::CPaintDC dc(m_hWnd);
    plat::Rect client;
    GetClientRect(&client);
    if (dc)
        m_view.Paint(*dc, client);
}

class FakePageViewFactory final : public plat::IClassFactory {
public:
    plat::HRESULT CreateInstance(plat::DispatchPtr& object) override
    {
        auto view = std::make_shared<FakePageView>();
        FakePageView::Made().push_back(view);
        object = view;
        return plat::S_OK;
    }
};

// Serves the stand-in while it lives, decoding with the frequency table
// below `root`.
class FakePageViewClass {
public:
    explicit FakePageViewClass(const std::filesystem::path& root)
    {
        FakePageView::Root() = root;
        plat::RegisterClassObject(kPageViewClsid, std::make_shared<FakePageViewFactory>());
    }
    ~FakePageViewClass()
    {
        plat::RevokeClassObject(kPageViewClsid);
        FakePageView::Made().clear();
    }
    FakePageViewClass(const FakePageViewClass&) = delete;
    FakePageViewClass& operator=(const FakePageViewClass&) = delete;

    static std::shared_ptr<FakePageView> Last()
    {
        return FakePageView::Made().empty() ? nullptr : FakePageView::Made().back().lock();
    }
};

} // namespace host_test
