/*
 * Checks ResolveNavigation against a small installation folder built on disk, with a second folder
 * beside it that must stay out of reach. One table lists URLs that must load, with the file and
 * base folder expected; the other lists URLs that must be refused, with the expected reason. Real
 * files and a real link are needed because names are matched, and links followed, on disk.
 */
#include "platform/html/navigation_policy.h"

#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace plat {
namespace {

namespace fs = std::filesystem;

class NavigationPolicyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_install = m_temp.Path() / "install";
        fs::create_directories(m_install / "Html" / "Search");
        fs::create_directories(m_temp.Path() / "outside");
        Touch(m_install / "main768.htm");
        Touch(m_install / "Html" / "Search" / "Full.htm");
        Touch(m_temp.Path() / "outside" / "secret.htm");
        // The link's name lies inside the installation folder while its target lies outside, so
        // "escape/secret.htm" passes the checks on the text and has to be caught by the one on
        // disk.
        fs::create_symlink(m_temp.Path() / "outside", m_install / "escape");
    }

    static void Touch(const fs::path& file) { std::ofstream(file) << "<p>"; }

    TempDir m_temp;
    fs::path m_install;
};

TEST_F(NavigationPolicyTest, PagesBelowTheInstallationFolderAreLoaded)
{
    struct Case {
        std::string current;
        std::u16string url;
        fs::path file;
        std::string folder;
    };
    const std::string root = m_install.string();
    const Case cases[] = {
        {"", u"main768.htm", "main768.htm", ""},
        {"", u"MAIN768.HTM", "main768.htm", ""},
        {"", u"html\\search\\full.htm", "Html/Search/Full.htm", "Html/Search"},
        {"Html/Search", u"Full.htm?x=1#top", "Html/Search/Full.htm", "Html/Search"},
        {"Html/Search", u"./Full.htm", "Html/Search/Full.htm", "Html/Search"},
        {"", std::u16string(root.begin(), root.end()) + u"/main768.htm", "main768.htm", ""},
        {"", u"file://" + std::u16string(root.begin(), root.end()) + u"/Html/Search/full.htm",
            "Html/Search/Full.htm", "Html/Search"},
        {"", u"  main768.htm ", "main768.htm", ""},
    };
    for (const Case& c : cases) {
        ResolvedNavigation resolved = ResolveNavigation(m_install, c.current, c.url);
        // ASSERT, not EXPECT, since the lines below dereference the page.
        ASSERT_TRUE(resolved.page) << std::string(c.url.begin(), c.url.end());
        EXPECT_EQ(resolved.page->file, m_install / c.file);
        EXPECT_EQ(resolved.page->folder, c.folder);
    }
}

TEST_F(NavigationPolicyTest, EverythingElseIsRefused)
{
    const std::string outside = (m_temp.Path() / "outside" / "secret.htm").string();
    struct Case {
        std::u16string url;
        NavigationRefusal why;
    };
    // The reason matters as much as the refusal: "C:" is a one-letter scheme and counts as a
    // drive, while "srch.exe:" is a scheme because dots are allowed after the first letter.
    // "html/../main768.htm" is refused although it would end inside the folder. The NUL case
    // passes its length, 3, because the string would otherwise end at "a".
    const Case cases[] = {
        {u"http://example.com/main768.htm", NavigationRefusal::WebAddress},
        {u"HTTPS://example.com", NavigationRefusal::WebAddress},
        {u"//example.com/x.htm", NavigationRefusal::WebAddress},
        {u"\\\\server\\share\\x.htm", NavigationRefusal::WebAddress},
        {u"setallattributes:[]", NavigationRefusal::OtherScheme},
        {u"srch.exe:cmd=fetchpage&pageid=A0010203", NavigationRefusal::OtherScheme},
        {u"javascript:alert(1)", NavigationRefusal::OtherScheme},
        {u"C:\\qvro\\main768.htm", NavigationRefusal::OutsideInstallation},
        {std::u16string(outside.begin(), outside.end()), NavigationRefusal::OutsideInstallation},
        {u"file://host/x.htm", NavigationRefusal::OutsideInstallation},
        {u"../outside/secret.htm", NavigationRefusal::OutsideInstallation},
        {u"html/../main768.htm", NavigationRefusal::OutsideInstallation},
        {u"\\main768.htm", NavigationRefusal::OutsideInstallation},
        {u"escape/secret.htm", NavigationRefusal::OutsideInstallation},
        {u"", NavigationRefusal::Empty},
        {u"#top", NavigationRefusal::Empty},
        {std::u16string(u"a\0b", 3), NavigationRefusal::OutsideInstallation},
    };
    for (const Case& c : cases) {
        ResolvedNavigation resolved = ResolveNavigation(m_install, "", c.url);
        EXPECT_FALSE(resolved.page) << std::string(c.url.begin(), c.url.end());
        EXPECT_EQ(resolved.refusal, c.why) << std::string(c.url.begin(), c.url.end());
    }
}

} // namespace
} // namespace plat
