// Test helper (included by the tests only): a browser on a fresh
// installation folder whose host, like the program's dispatcher, cancels the
// command URLs it knows and records every URL that reaches it.
#pragma once

#include "platform/html/html_browser.h"
#include "platform/text/utf_conversion.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat::test_browser {

inline bool IsCommand(const std::u16string& url)
{
    for (std::u16string_view command : {u"setallattributes:", u"srch.exe:", u"adddatum:", u"showdictionary:",
             u"changedisplay:"}) {
        if (url.find(command) != std::u16string::npos)
            return true;
    }
    return false;
}

class BrowserFixture : public ::testing::Test {
protected:
    BrowserFixture()
        : m_install(m_temp.Path() / "install")
    {
        std::filesystem::create_directories(m_install);
        m_browser = std::make_unique<HtmlBrowser>(m_install);
        m_browser->SetBeforeNavigate([this](const std::u16string& url, bool& cancel) {
            m_navigations.push_back(url);
            cancel = IsCommand(url);
            if (m_onNavigate)
                m_onNavigate(url, cancel);
        });
    }

    void Write(const std::filesystem::path& relative, std::string_view content)
    {
        std::filesystem::create_directories((m_install / relative).parent_path());
        std::ofstream(m_install / relative, std::ios::binary) << content;
    }

    // Shows the page as "page.htm"; the navigations recorded are its own.
    NavigateResult Load(std::string_view page)
    {
        Write("page.htm", page);
        m_navigations.clear();
        return m_browser->Navigate(u"page.htm");
    }

    HtmlElementPtr Find(std::u16string_view id) { return m_browser->Document()->FindElementById(id); }

    std::string ErrorText() const
    {
        std::string text;
        for (const std::u16string& error : m_browser->Errors())
            text += Utf16ToUtf8(error) + "\n";
        return text;
    }

    TempDir m_temp;
    std::filesystem::path m_install;
    std::unique_ptr<HtmlBrowser> m_browser;
    std::vector<std::u16string> m_navigations;
    std::function<void(const std::u16string&, bool&)> m_onNavigate;
};

} // namespace plat::test_browser
