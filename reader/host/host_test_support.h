// Test helper (included by the tests only): a browser control created by
// its class id on a fresh installation folder, reached through the
// wrapper (in a window of the parent when one is given), with a host sink
// that, like the program's dispatchers, cancels the command URLs it knows
// and records every URL that reaches it.
#pragma once

#include "platform/com/class_objects.h"
#include "platform/html/web_browser_control.h"
#include "platform/ui/window_styles.h"
#include "platform/text/utf_conversion.h"
#include "reader/host/before_navigate_sink.h"
#include "reader/host/page_bridge.h"
#include "reader/host/web_browser2.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace host_test {

inline bool IsCommandUrl(const std::u16string& url)
{
    for (std::u16string_view command : {u"setallattributes:", u"changedisplay:", u"srch.exe:", u"edit.exe:",
             u"adddatum:", u"showdictionary:"}) {
        if (url.find(command) != std::u16string::npos)
            return true;
    }
    return false;
}

class BrowserHost {
public:
    explicit BrowserHost(plat::HWND parent = nullptr, const plat::Rect& rect = {})
        : m_install(m_temp.Path() / "install")
        , m_sink([this](const std::u16string& url, plat::VARIANT_BOOL& cancel) {
            urls.push_back(url);
            if (IsCommandUrl(url))
                cancel = plat::VARIANT_TRUE;
            if (onNavigate)
                onNavigate(url, cancel);
        })
    {
        std::filesystem::create_directories(m_install);
        plat::SetWebBrowserInstallationFolder(m_install);
        if (parent) {
            EXPECT_TRUE(browser.CreateControl(plat::WS_CHILD | plat::WS_VISIBLE, rect, parent, 1000));
        } else {
            plat::DispatchPtr control;
            EXPECT_EQ(plat::CreateInstance(plat::kWebBrowserClsid, control), plat::S_OK);
            browser.AttachControl(control);
        }
        EXPECT_TRUE(m_sink.Connect(browser.GetControl()));
    }

    void Write(const std::filesystem::path& relative, std::string_view content) const
    {
        std::filesystem::create_directories((m_install / relative).parent_path());
        std::ofstream(m_install / relative, std::ios::binary) << content;
    }

    // Navigates as the main window does: flags 14 and empty variants.
    void Navigate(std::u16string_view url)
    {
        urls.clear();
        plat::Variant flags(int16_t(14));
        plat::Variant empty;
        browser.Navigate(url, &flags, &empty, &empty, &empty);
    }

    void Show(std::string_view page)
    {
        Write("page.htm", page);
        Navigate(u"page.htm");
    }

    plat::WebBrowserControl& Control() const
    {
        return *dynamic_cast<plat::WebBrowserControl*>(browser.GetControl().get());
    }
    plat::HtmlBrowser& Engine() const { return Control().Browser(); }
    const std::filesystem::path& Install() const { return m_install; }
    // The temporary folder that holds the installation folder "install".
    const std::filesystem::path& Root() const { return m_temp.Path(); }

    std::string ErrorText() const
    {
        std::string text;
        for (const std::u16string& error : Engine().Errors())
            text += plat::Utf16ToUtf8(error) + "\n";
        return text;
    }

    CWebBrowser2 browser;
    PageBridge bridge{browser};
    std::vector<std::u16string> urls;
    std::function<void(const std::u16string&, plat::VARIANT_BOOL&)> onNavigate;

private:
    TempDir m_temp;
    std::filesystem::path m_install;
    CBeforeNavigateSink m_sink;
};

} // namespace host_test
