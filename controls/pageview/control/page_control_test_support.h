// For the tests of the page view control (include from *_test.cpp only): an
// installation for one test, the control hosted in a window as the main
// page hosts it, its events as a host sees them, and pages handed to it by
// token as the reader hands them.
#pragma once

#include "controls/pageview/control/folioc_ids.h"
#include "controls/pageview/control/folioc_resources.h"
#include "controls/pageview/control/qvro_page.h"
#include "controls/pageview/model/page_test_support.h"

#include "common/registry_settings.h"
#include "common/skin_test_support.h"
#include "platform/com/connection_point.h"
#include "platform/com/dispatch_call.h"
#include "platform/com/dispatch_impl.h"
#include "platform/gdi/bitmap.h"
#include "platform/registry/registry.h"
#include "platform/sysroot/sysroot.h"
#include "platform/ui/control_site.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"
#include "search/page_record_token.h"
#include "tools/fixtures/frequency_table_writer.h"
#include "tools/fixtures/page_text_encipher.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/skins/skin_catalog.h"
#include "tools/skins/skin_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace page_control_test {

namespace fs = std::filesystem;

// The ground picture the tests give the control: 300 x 200, red on its
// left half and blue on its right, so that where it went shows.
inline constexpr plat::COLORREF kGroundLeft = plat::RGB(200, 0, 0);
inline constexpr plat::COLORREF kGroundRight = plat::RGB(0, 0, 200);
inline constexpr int kGroundWidth = 300;
inline constexpr int kGroundHeight = 200;

// A system root with its registry store, and an installation folder that
// BROWSER RootPath names: the skin generator's pictures of the control
// (its resource folder, the lens, the edit menu), the test's ground
// picture and a frequency table whose first block codes the pages the
// tests encipher. The control's library finds its resources there.
class TestInstallation {
public:
    TestInstallation()
    {
        plat::SetSystemRoot(m_root.Path());
        plat::SetRegistryReadOnly(false);
        m_folder = m_root.Path() / "QVRO";
        fs::create_directories(m_folder);
        EXPECT_EQ(CreateRegistryKeys(), 1);
        EXPECT_EQ(WriteBrowserRootPath(m_folder.string().c_str()), 1);
        WriteControlSkins();
        EXPECT_TRUE(skin_testing::WritePicture(m_folder / "Image" / "bkgnd" / "qvrobk1.bmp", kGroundWidth,
            kGroundHeight, [](int x, int) { return x < kGroundWidth / 2 ? kGroundLeft : kGroundRight; }));
        m_table = { WeightsFromSample(page_test::SampleTextPage()) };
        fs::create_directories(m_folder / "data");
        EXPECT_TRUE(WriteFrequencyTable(m_folder / "data" / "qvro.frq", m_table));
        SetFoliocResourceFolder(m_folder / "dll" / "folioc.res");
    }
    ~TestInstallation()
    {
        SetFoliocResourceFolder({});
        plat::SetSystemRoot({});
    }
    TestInstallation(const TestInstallation&) = delete;
    TestInstallation& operator=(const TestInstallation&) = delete;

    const fs::path& Folder() const { return m_folder; }

    // The page text as the server sends it for a page of the first block.
    std::vector<uint8_t> Encipher(const std::vector<uint8_t>& plain, uint32_t pageNumber) const
    {
        std::optional<std::vector<uint8_t>> data = EncipherPageText(plain, pageNumber, m_table);
        EXPECT_TRUE(data);
        return data.value_or(std::vector<uint8_t>());
    }

private:
    void WriteControlSkins()
    {
        skins::SkinCatalog some = skins::PageViewControlSkins();
        skins::SkinRoots roots { m_folder, m_root.Path() / "media" };
        EXPECT_TRUE(skins::WriteSkins(some, roots).Ok());
    }

    TempDir m_root;
    fs::path m_folder;
    std::vector<FrequencyBlock> m_table;
};

// One event as the host got it.
struct PageEvent {
    plat::DISPID id;
    uint32_t value;
    bool operator==(const PageEvent&) const = default;
};

// The host's side of _IQvroPageEvents: notes every event, and runs
// onAddDatum inside AddDatum (where the host reads and rewrites the
// pending marker).
struct PageEventLog {
    static const plat::DispatchTable<PageEventLog>& Sinks()
    {
        using L = PageEventLog;
        static const plat::DispatchTable<L> table(u"_IQvroPageEvents", folioc::kIidQvroPageEvents, {
            plat::DispMethod(folioc::kEventShowStatus, u"ShowStatus", &L::OnShowStatus),
            plat::DispMethod(folioc::kEventAddDatum, u"AddDatum", &L::OnAddDatum),
            plat::DispMethod(folioc::kEventHanziInfo, u"HanziInfo", &L::OnHanziInfo),
        });
        return table;
    }
    void OnShowStatus(const plat::Bstr&) { events.push_back({ folioc::kEventShowStatus, 0 }); }
    void OnAddDatum(uint32_t token)
    {
        events.push_back({ folioc::kEventAddDatum, token });
        if (onAddDatum)
            onAddDatum(token);
    }
    void OnHanziInfo(uint32_t code) { events.push_back({ folioc::kEventHanziInfo, code }); }

    std::vector<PageEvent> events;
    std::function<void(uint32_t)> onAddDatum;
};

inline const bool kHostWindowClass =
    plat::RegisterClass({ 0, nullptr, nullptr, plat::Brush::CreateSolidBrush(plat::RGB(9, 9, 9)), u"FoliocTestHost" });

// The control hosted as the main page hosts it: a child at `rect` of a
// top-level window, its events connected.
class HostedPage {
public:
    explicit HostedPage(const plat::Rect& rect = { 0, 0, 797, 631 })
        : m_page(std::make_shared<CQvroPage>())
    {
        m_parent = plat::CreateWindowEx(0, u"FoliocTestHost", u"", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0,
            rect.right + 10, rect.bottom + 10, nullptr, 0);
        EXPECT_TRUE(m_parent);
        m_site = plat::ControlSite::Host(m_parent, m_page, rect, 1);
        EXPECT_TRUE(m_site);
        m_sink = std::make_shared<plat::EventSink<PageEventLog>>(events, PageEventLog::Sinks());
        EXPECT_EQ(plat::ConnectEvents(m_page, folioc::kIidQvroPageEvents, m_sink, m_cookie), plat::S_OK);
    }
    ~HostedPage()
    {
        plat::DisconnectEvents(m_page, folioc::kIidQvroPageEvents, m_cookie);
        if (m_site)
            m_site->Close();
        if (plat::IsWindow(m_parent))
            plat::DestroyWindow(m_parent);
    }
    HostedPage(const HostedPage&) = delete;
    HostedPage& operator=(const HostedPage&) = delete;

    CQvroPage& Page() { return *m_page; }
    const std::shared_ptr<CQvroPage>& Object() const { return m_page; }
    plat::HWND Window() const { return m_page->Window(); }

    plat::Variant Get(plat::DISPID id)
    {
        plat::Variant value;
        EXPECT_EQ(plat::GetProperty(*m_page, id, value), plat::S_OK) << id;
        return value;
    }
    void Put(plat::DISPID id, const plat::Variant& value)
    {
        EXPECT_EQ(plat::PutProperty(*m_page, id, value), plat::S_OK) << id;
    }
    void Call(plat::DISPID id) { EXPECT_EQ(plat::CallMethod(*m_page, id), plat::S_OK) << id; }

    // Hands the record over as the reader does: registered under a token
    // for the length of the URL put only. The type is put first, as the
    // page's script does.
    void Load(PageRecord& record, int16_t displayType)
    {
        Put(folioc::kDispDisplayType, displayType);
        PageRecordToken token(record);
        Put(folioc::kDispUrl, token.Text());
    }

    // What the control's window shows once every pending paint is done.
    plat::Bitmap Capture()
    {
        plat::testing::PumpPending();
        return plat::CaptureWindow(Window());
    }

    PageEventLog events;

private:
    std::shared_ptr<CQvroPage> m_page;
    plat::HWND m_parent = nullptr;
    std::shared_ptr<plat::ControlSite> m_site;
    std::shared_ptr<plat::EventSink<PageEventLog>> m_sink;
    uint32_t m_cookie = 0;
};

inline plat::COLORREF Pixel(const plat::Bitmap& bitmap, int x, int y)
{
    return page_test::PixelAt(*bitmap.Surface(), x, y);
}

} // namespace page_control_test
