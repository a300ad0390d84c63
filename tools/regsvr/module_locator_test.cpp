/*
 * Checks LocateModule against real files below a temporary system root. Touch creates the files
 * and SetRootPath writes the registry value that InstallationFolder reads. One table then pairs a
 * RootPath and an argument with the expected file, covering spelling, search order and the cases
 * that must find nothing.
 */
#include "tools/regsvr/module_locator.h"

#include "platform/registry/registry.h"
#include "platform/sysroot/sysroot.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& path)
{
    // The parent folders must exist before the stream opens, as ofstream creates only the file.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// Creates the key when a former row has deleted it. ASSERT_EQ returns from this helper alone, so a
// failure here doesn't stop the calling test.
void SetRootPath(const char* text)
{
    plat::HKEY key{};
    ASSERT_EQ(plat::RegCreateKeyEx(plat::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER", plat::RegAccess::Full, &key),
        plat::RegStatus::Success);
    // The length counts the terminating NUL, hence the + 1.
    plat::RegSetValueEx(key, "RootPath", plat::REG_SZ, text, static_cast<uint32_t>(std::char_traits<char>::length(text) + 1));
    plat::RegCloseKey(key);
}

TEST(ModuleLocator, FindsModulesInTheInstallationAndSystemFolders)
{
    TempDir root;
    plat::SetSystemRoot(root.Path());
    const fs::path plavex = root.Path() / "QVRO" / "dll" / "plavex.so";
    const fs::path flash = plat::SystemFolder() / "swflash.ocx";
    // This copy lies in the system folder only. "folioc.dll" therefore misses below C:\QVRO and is
    // found here, while "dll\folioc.dll" matches in neither place.
    const fs::path systemCopy = plat::SystemFolder() / "folioc.so";
    Touch(plavex);
    Touch(flash);
    Touch(systemCopy);

    // A RootPath that starts with '/' is used as it stands, not placed below the root a second
    // time.
    const std::string absoluteInstall = (root.Path() / "QVRO").string();
    const struct {
        const char* rootPath; // null: no value
        std::string argument;
        std::optional<fs::path> expected;
    } cases[] = {
        {"C:\\QVRO", "dll\\Plavex.ocx", plavex},
        {"C:\\QVRO\\", "DLL\\PLAVEX.OCX", plavex},
        {"QVRO", "dll\\plavex.ocx", plavex},
        {absoluteInstall.c_str(), "dll/plavex.ocx", plavex},
        {"C:\\QVRO", "c:\\qvro\\dll\\plavex.ocx", plavex},
        {"C:\\QVRO", plavex.string(), plavex},
        {"C:\\QVRO", "swflash.ocx", flash},
        {"C:\\QVRO", "folioc.dll", systemCopy},
        {nullptr, "swflash.ocx", flash},
        {nullptr, "dll\\Plavex.ocx", std::nullopt},
        {"C:\\QVRO", "dll\\folioc.dll", std::nullopt},
        {"C:\\QVRO", "..\\QVRO\\dll\\plavex.ocx", std::nullopt},
        {"C:\\QVRO", "dll", std::nullopt},
        {"C:\\QVRO", "", std::nullopt},
        {"C:\\QVRO", (root.Path() / "QVRO" / "dll" / "none.so").string(), std::nullopt},
    };
    // The rows share one registry, so each sets or removes the value before its lookup and doesn't
    // depend on the row before it.
    for (const auto& c : cases) {
        if (c.rootPath) {
            SetRootPath(c.rootPath);
        } else {
            plat::RegDeleteTree(plat::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER");
        }
        EXPECT_EQ(LocateModule(c.argument), c.expected) << c.argument << " with RootPath " << (c.rootPath ? c.rootPath : "(none)");
    }
    // The root is process-wide state and is cleared while the temporary folder still exists, so
    // later tests don't inherit it.
    plat::SetSystemRoot({});
}

} // namespace
