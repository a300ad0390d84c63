// Test helper (included by the tests only): the main pages of media/install
// in a browser control with the stand-in page view control served.
#pragma once

#include "platform/gdi/bitmap.h"
#include "reader/host/main_face.h"
#include "reader/host/test_page_view.h"

#include <memory>

namespace host_test {

class MainPageFixture : public ::testing::Test, public MainFace {
public:
    // In a window of `parent` at `rect` when a parent is given.
    explicit MainPageFixture(plat::HWND parent = nullptr, const plat::Rect& rect = {})
        : MainFace(parent, rect)
        , m_views(m_host.Install())
    {
    }

    void Open(const MainPage& page)
    {
        MainFace::Open(page);
        m_view = host_test::FakePageViewClass::Last();
    }

    // The face as the window shows it: the page, and the hosted control in
    // its element's rectangle.
    std::unique_ptr<plat::DC> Screenshot(const MainPage& page)
    {
        std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
        dc->SelectObject(plat::CreateBitmap(page.width, page.height, 1, 32, nullptr));
        m_host.Engine().Paint(*dc);
        for (const plat::HostedControlPlacement& placement : m_host.Engine().HostedControls()) {
            auto* view = dynamic_cast<FakePageView*>(placement.control.get());
            if (view && placement.visible)
                view->Paint(*dc, placement.rect);
        }
        return dc;
    }

    host_test::FakePageViewClass m_views;
    std::shared_ptr<FakePageView> m_view;
};

} // namespace host_test
