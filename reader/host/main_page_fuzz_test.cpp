// Mutated main pages, their mutated script, and mutated result lists in
// their frame, driven as the main window drives them.
#include "platform/html/html_test_markup.h"
#include "reader/host/main_page_fixture.h"
#include "reader/host/page_attribute_table.h"
#include "tools/fixtures/byte_mutator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;

// The random generator is a member, so each test starts with a new fixture and the same seed, and
// its sequence of mutations does not depend on the other test.
class MainPageFuzzSmoke : public host_test::MainPageFixture {
protected:
    std::vector<uint8_t> Read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Takes the bytes by value: the caller's original stays unchanged, and damage does not pile up
    // from round to round. Between 1 and 8 mutations are applied.
    void WriteMutated(const fs::path& file, std::vector<uint8_t> bytes)
    {
        int changes = 1 + int(m_random() % 8);
        for (int i = 0; i < changes; ++i)
            MutateBytes(bytes, m_random);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the browser opens it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // What the main window and the user do with the page.
    void Exercise(const host_test::MainPage& page)
    {
        PageBridge& bridge = m_host.bridge;
        bridge.SetPageAttribute(kAttrPageHandle, std::u16string(1, char16_t(u'0' + m_random() % 10)));
        bridge.SetPageAttribute(kAttrDisplayType, int32_t(m_random() % 5));
        // About half the calls send 101, the zoom action; the others send 0 to 5.
        bridge.SetPageAttribute(kAttrQvroAction, int32_t(m_random() % 2 ? 101 : m_random() % 6));
        bridge.SetPageAttribute(kAttrBookName, u"史記");
        for (const char* marker : {"pageFlag", "displayFlag", "datumAdd", "BookFlag", "ActionFlag", "Pattern", "CurFont"})
            bridge.ClickElement(marker);
        // A damaged page may never have created its control, so there may be no view to fire
        // events from.
        if (std::shared_ptr<host_test::FakePageView> view = host_test::FakePageViewClass::Last()) {
            view->FireAddDatum(uint32_t(m_random()));
            view->FireHanziInfo(uint32_t(m_random() % 0x10000));
        }
        Screenshot(page);
        // Clicks land anywhere in the browser area, so they can hit links, the hosted control's
        // area or nothing.
        for (int i = 0; i < 3; ++i)
            m_host.Engine().ClickAt(int(m_random() % uint32_t(page.width)), int(m_random() % uint32_t(page.height)));
    }

    // A fixed seed, so a failing round comes back in the next run.
    std::mt19937 m_random{20250219};
};

TEST_F(MainPageFuzzSmoke, MutatedPagesAndScriptLoadAndTakeTheBridgesCalls)
{
    int shown = 0;
    for (const host_test::MainPage& page : {host_test::kMain600, host_test::kMain768}) {
        const fs::path file = m_host.Install() / page.file;
        const fs::path script = m_host.Install() / "html" / "main" / "main.js";
        const std::vector<uint8_t> pageBytes = Read(file);
        const std::vector<uint8_t> scriptBytes = Read(script);
        ASSERT_FALSE(pageBytes.empty());
        ASSERT_FALSE(scriptBytes.empty());
        for (int round = 0; round < 60; ++round) {
            // Of three rounds, two damage the page and one the script: 40 and 20 of the 60 rounds
            // for each page.
            const bool mutatePage = round % 3 != 2;
            WriteMutated(mutatePage ? file : script, mutatePage ? pageBytes : scriptBytes);
            Open(page);
            // Counts the rounds in which the browser ended up at the page's file, damaged or not.
            shown += m_host.Engine().LocationUrl() == file.u16string();
            Exercise(page);
            // Puts the original back, so a round has one damaged file at most. The script's path
            // is the same for both pages, so leftover damage would also reach the second page.
            std::ofstream(mutatePage ? file : script, std::ios::binary)
                .write(reinterpret_cast<const char*>((mutatePage ? pageBytes : scriptBytes).data()),
                    std::streamsize((mutatePage ? pageBytes : scriptBytes).size()));
        }
    }
    // Two pages with 60 rounds each make 120; more than half must have loaded, or the rounds would
    // exercise little.
    EXPECT_GT(shown, 60);
}

TEST_F(MainPageFuzzSmoke, MutatedResultListsInTheFrame)
{
    Open(host_test::kMain768);
    const std::string fragments[] = {
        plat::Utf16ToUtf8(plat::test_markup::FullTextResultList(plat::test_markup::TwoHits())),
        plat::Utf16ToUtf8(plat::test_markup::BookNameResultList(plat::test_markup::TwoHits())),
    };
    for (const std::string& fragment : fragments) {
        for (int round = 0; round < 80; ++round) {
            // Starts from the intact fragment again, while the page itself stays open over the 160
            // rounds and keeps whatever state earlier ones left.
            std::vector<uint8_t> bytes(fragment.begin(), fragment.end());
            int changes = 1 + int(m_random() % 8);
            for (int i = 0; i < changes; ++i)
                MutateBytes(bytes, m_random);
            // The host writes a new list over the old one from inside a
            // click on one of the old list's links.
            m_host.onNavigate = [&](const std::u16string& url, plat::VARIANT_BOOL&) {
                // The replacement is the intact fragment, so the damaged list disappears while its
                // own link is still being handled.
                if (url.find(u"srch.exe:") != std::u16string::npos)
                    m_host.bridge.SetElementHtml("FrmResult", plat::Utf8ToUtf16(fragment));
            };
            m_host.bridge.SetElementHtml("FrmResult",
                plat::DecodeHtmlBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
            m_host.bridge.SetPageAttribute(kAttrDisplayType, int32_t(3));
            m_host.bridge.ClickElement("displayFlag");
            Exercise(host_test::kMain768);
        }
    }
}

} // namespace
