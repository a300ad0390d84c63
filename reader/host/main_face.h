// Test helper (included by the tests only): the main pages of media/install
// copied into a browser control's installation folder, and a host whose
// dispatcher answers "setallattributes:[]" with the bridge's reset. Which
// page view control the pages host is the including test's choice.
#pragma once

#include "platform/html/html_style.h"
#include "reader/core/profile.h"
#include "reader/host/host_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace host_test {

namespace fs = std::filesystem;

inline fs::path MediaInstall()
{
    const char* source = std::getenv("QVRO_SOURCE_DIR");
    return fs::path(source ? source : ".") / "media" / "install";
}

inline fs::path RenderFolder()
{
    const char* folder = std::getenv("QVRO_RENDER_DIR");
    fs::path path = folder && *folder ? fs::path(folder) : fs::temp_directory_path() / "qvro-renders";
    fs::create_directories(path);
    return path;
}

struct MainPage {
    const char* file;
    int width;   // the browser area of the main window at 800 x 600 and 1024 x 768
    int height;
    int band;    // the status line and the names line
};

inline const MainPage kMain600{"main600.htm", 623, 528, 18};
inline const MainPage kMain768{"main768.htm", 797, 675, 22};

class MainFace {
public:
    // In a window of `parent` at `rect` when a parent is given.
    explicit MainFace(plat::HWND parent = nullptr, const plat::Rect& rect = {})
        : m_host(parent, rect)
    {
        fs::copy(MediaInstall(), m_host.Install(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        m_profile.m_colorPattern = 5;
        // The main window's dispatcher, for what these tests need of it.
        m_host.onNavigate = [this](const std::u16string& url, plat::VARIANT_BOOL&) {
            if (url == u"setallattributes:[]")
                m_host.bridge.ResetPageAttributes(m_profile);
            if (onCommand)
                onCommand(url);
        };
    }

    void Open(const MainPage& page)
    {
        m_host.browser.SetWidth(page.width);
        m_host.browser.SetHeight(page.height);
        m_host.Navigate((m_host.Install() / page.file).u16string());
    }

    plat::HtmlElementPtr Find(std::u16string_view id) const { return m_host.Engine().Document()->FindElementById(id); }

    std::u16string Display(std::u16string_view id) const
    {
        plat::HtmlElementPtr element = Find(id);
        return element ? plat::GetStyleProperty(*element, u"display") : u"<missing>";
    }

    std::optional<plat::Rect> RectOf(std::u16string_view id) const
    {
        plat::HtmlElementPtr element = Find(id);
        return element ? m_host.Engine().ElementRect(*element) : std::nullopt;
    }

    int32_t Integer(int32_t index) const
    {
        int32_t value = 0;
        EXPECT_TRUE(m_host.bridge.GetPageAttribute(index, value));
        return value;
    }

    host_test::BrowserHost m_host;
    CProfile m_profile;
    std::function<void(const std::u16string&)> onCommand;
};

} // namespace host_test
