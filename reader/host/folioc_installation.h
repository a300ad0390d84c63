// Test helper (included by the tests only): a machine with the page view
// control installed as the setup installs it. A system root of its own with
// the registry store; once an installation folder is named, the module
// folioc.so copied into its dll folder beside its resource folder, the
// pictures the control loads, BROWSER RootPath naming the folder, and the
// module registered by the registrar. A page's <object> then creates the
// control by class id from the registry, loading the module with dlopen.
// The root, and the registry store in it, go on the way out.
#pragma once

#include "common/registry_settings.h"
#include "common/skin_test_support.h"
#include "controls/pageview/control/folioc_ids.h"
#include "platform/registry/registry.h"
#include "platform/sysroot/sysroot.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/regsvr/registrar.h"
#include "tools/skins/skin_catalog.h"
#include "tools/skins/skin_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string_view>

namespace host_test {

// What the control shows while it has no page.
inline constexpr plat::COLORREF kFoliocGround = plat::RGB(10, 200, 30);

class FoliocInstallation {
public:
    FoliocInstallation()
    {
        plat::SetSystemRoot(m_root.Path());
        plat::SetRegistryReadOnly(false);
        EXPECT_EQ(CreateRegistryKeys(), 1);
    }
    ~FoliocInstallation() { plat::SetSystemRoot({}); }
    FoliocInstallation(const FoliocInstallation&) = delete;
    FoliocInstallation& operator=(const FoliocInstallation&) = delete;

    // Installs and registers the control in `folder`; false, with the
    // registrar's words in Errors(), when it could not be registered.
    bool Install(const std::filesystem::path& folder)
    {
        namespace fs = std::filesystem;
        const fs::path module = folder / "dll" / folioc::kModuleFile;
        fs::create_directories(module.parent_path());
        fs::copy_file(QVRO_FOLIOC_MODULE, module, fs::copy_options::overwrite_existing);
        EXPECT_EQ(WriteBrowserRootPath(folder.string().c_str()), 1);
        WriteControlSkins(folder);
        EXPECT_TRUE(skin_testing::WriteSolidPicture(folder / "Image" / "bkgnd" / "qvrobk1.bmp", 40, 30, kFoliocGround));
        std::ostringstream out;
        return RunRegistrar({folioc::kModuleLayoutName}, out, m_errors) == kRegistrarDone;
    }

    std::string Errors() const { return m_errors.str(); }

private:
    // The skin generator's pictures of the control: its resource folder
    // (the toolbox picture, the bookmark and its mask, the cursor), the
    // lens and the edit menu.
    void WriteControlSkins(const std::filesystem::path& folder)
    {
        skins::SkinCatalog some = skins::PageViewControlSkins();
        EXPECT_TRUE(skins::WriteSkins(some, {folder, m_root.Path() / "media"}).Ok());
    }

    TempDir m_root;
    std::ostringstream m_errors;
};

} // namespace host_test
