// folioc.so as the installation and the main page use it: registered by the
// regsvr program from the installation's dll folder, created by class id
// (the module loaded with dlopen), hosted in a window and driven only
// through dispatch calls, then unregistered.
#include "controls/pageview/control/folioc_ids.h"

#include "common/registry_settings.h"
#include "common/skin_test_support.h"
#include "platform/com/class_objects.h"
#include "platform/com/class_registry_store.h"
#include "platform/com/dispatch_call.h"
#include "platform/registry/registry.h"
#include "platform/sysroot/sysroot.h"
#include "platform/ui/control_site.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"
#include "search/page_record_token.h"
#include "tools/fixtures/run_program.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/skins/skin_catalog.h"
#include "tools/skins/skin_writer.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace folioc;
using plat::Variant;

// Narrows unit by unit, enough for the ASCII key paths and names used here.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// Tells whether a key exists below the classes root, for keys that matter by their presence and
// have no text to compare.
bool ClassKeyExists(const std::u16string& path)
{
    plat::HKEY key {};
    if (plat::RegOpenKeyEx(plat::HKEY_CLASSES_ROOT, Narrow(path), plat::RegAccess::Read, &key)
        != plat::RegStatus::Success)
        return false;
    plat::RegCloseKey(key);
    return true;
}

// A machine root with the reader installed: the module and its resource
// folder in the installation's dll folder, BROWSER RootPath naming it.
class Machine {
public:
    // Builds the installation in the order its parts need: the system root first, since the
    // registry calls that follow work below it, then the module file, the registry keys and the
    // pictures.
    Machine()
    {
        plat::SetSystemRoot(m_root.Path());
        // The regsvr program runs as a process of its own, so it learns the root from the
        // environment and not from the call above.
        setenv("QVRO_SYSROOT", m_root.Path().c_str(), 1);
        m_folder = m_root.Path() / "QVRO";
        m_module = m_folder / "dll" / kModuleFile;
        fs::create_directories(m_module.parent_path());
        // The module is copied under its installed name, so the path that registration writes lies
        // inside the temporary root.
        fs::copy_file(QVRO_FOLIOC_MODULE, m_module);
        EXPECT_EQ(CreateRegistryKeys(), 1);
        EXPECT_EQ(WriteBrowserRootPath(m_folder.string().c_str()), 1);
        skins::SkinCatalog some;
        // Takes only the catalog entries whose path begins with the module's resource folder;
        // rfind with position 0 is a prefix test.
        for (const skins::SkinEntry& entry : skins::Catalog().entries)
            if (entry.path.rfind("dll\\folioc.res\\", 0) == 0)
                some.entries.push_back(entry);
        for (const skins::SkinCursor& cursor : skins::Catalog().cursors)
            if (cursor.module == "folioc")
                some.cursors.push_back(cursor);
        EXPECT_TRUE(skins::WriteSkins(some, { m_folder, m_root.Path() / "media" }).Ok());
        // A single colour, so one pixel read back later is enough to tell that the ground was
        // drawn.
        EXPECT_TRUE(skin_testing::WriteSolidPicture(m_folder / "Image" / "bkgnd" / "qvrobk1.bmp", 40, 30,
            plat::RGB(10, 200, 30)));
    }
    ~Machine()
    {
        // Runs before m_root is destroyed, so neither this process nor a later child is still
        // pointed at the folder.
        unsetenv("QVRO_SYSROOT");
        plat::SetSystemRoot({});
    }

    ProgramResult Regsvr(const std::vector<std::string>& args) const { return RunProgram(QVRO_REGSVR_PROGRAM, args); }
    const fs::path& Module() const { return m_module; }

private:
    // Declared first, so it is destroyed last, after the paths below it.
    TempDir m_root;
    fs::path m_folder;
    fs::path m_module;
};

// Registered during static initialization, so the window class exists before the test body creates
// a window of it.
const bool kHostClass = plat::RegisterClass({ 0, nullptr, nullptr, plat::Brush(), u"FoliocModuleTestHost" });

// One test walks the whole life of the module, because each stage needs the one before: the
// registry entries lead to the module file, loading it gives the control, and unregistration is
// checked only once the control is gone.
TEST(FoliocModule, IsRegisteredCreatedByClassHostedAndUnregistered)
{
    // The width of 1024 matters below: on a screen of any width but 800 the ground picture is
    // stretched.
    plat::testing::UiTestEnvironment ui(1024, 768);
    Machine machine;
    const ProgramResult registered = machine.Regsvr({ "/s", kModuleLayoutName });
    // Asserted, since everything after it depends on the registration; the program's error text
    // goes into the failure message.
    ASSERT_EQ(registered.exitCode, 0) << registered.standardError;

    const std::u16string classKey = u"CLSID\\" + kClsidQvroPage.ToString();
    const std::u16string path = machine.Module().u16string();
    // A row is a key below the classes root, a value name (empty for the key's default value) and
    // the text expected there.
    struct Value {
        std::u16string key;
        std::u16string name;
        std::u16string text;
    } const values[] = {
        { u"Folioc.QvroPage.1", u"", u"QvroPage Class" },
        { u"Folioc.QvroPage.1\\CLSID", u"", kClsidQvroPage.ToString() },
        { u"Folioc.QvroPage", u"", u"QvroPage Class" },
        { u"Folioc.QvroPage\\CLSID", u"", kClsidQvroPage.ToString() },
        { u"Folioc.QvroPage\\CurVer", u"", u"Folioc.QvroPage.1" },
        { classKey, u"", u"QvroPage Class" },
        { classKey + u"\\ProgID", u"", u"Folioc.QvroPage.1" },
        { classKey + u"\\VersionIndependentProgID", u"", u"Folioc.QvroPage" },
        { classKey + u"\\InprocServer32", u"", path },
        { classKey + u"\\InprocServer32", u"ThreadingModel", u"Apartment" },
        { classKey + u"\\ToolboxBitmap32", u"", path + u", 102" },
        { classKey + u"\\MiscStatus", u"", u"0" },
        { classKey + u"\\MiscStatus\\1", u"", u"131473" },
        { classKey + u"\\TypeLib", u"", kLibidFolioc.ToString() },
        { classKey + u"\\Version", u"", u"1.0" },
        { u"TypeLib\\" + kLibidFolioc.ToString() + u"\\1.0", u"", u"FOLIOCLib" },
        { u"Interface\\" + kIidQvroPage.ToString(), u"", u"IQvroPage" },
        { u"Interface\\" + kIidQvroPageEvents.ToString(), u"", u"_IQvroPageEvents" },
        { u"Component Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}", u"409",
            u"Controls safely initializable from persistent data!" },
        { u"Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", u"409", u"Controls safely scriptable!" },
    };
    // EXPECT rather than ASSERT, so a single run reports each value that differs.
    for (const Value& v : values)
        EXPECT_EQ(plat::ReadClassText(v.key, v.name), v.text) << Narrow(v.key) << " " << Narrow(v.name);
    // These keys count by existing at all, so only their presence is checked.
    const std::u16string keys[] = {
        classKey + u"\\Programmable",
        classKey + u"\\Control",
        classKey + u"\\Insertable",
        classKey + u"\\Implemented Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}",
        classKey + u"\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}",
    };
    for (const std::u16string& key : keys)
        EXPECT_TRUE(ClassKeyExists(key)) << Narrow(key);

    // Created by class id, as the main page's <object> does: the module is
    // loaded from the installation.
    plat::Guid clsid;
    // The ProgID is given in lower case though it was registered as "Folioc.QvroPage", so the
    // lookup has to ignore case.
    ASSERT_EQ(plat::CLSIDFromProgID(u"folioc.qvropage", clsid), plat::S_OK);
    EXPECT_EQ(clsid, kClsidQvroPage);
    const plat::HWND parent = plat::CreateWindowEx(0, u"FoliocModuleTestHost", u"", plat::WS_POPUP | plat::WS_VISIBLE,
        0, 0, 700, 600, nullptr, 0);
    // Starts as a failure, so the message below shows an error even if creation ends without
    // setting it.
    plat::HRESULT hr = plat::E_FAIL;
    std::shared_ptr<plat::ControlSite> site = plat::ControlSite::Create(parent, kClsidQvroPage, { 0, 0, 623, 528 }, 9,
        true, &hr);
    ASSERT_TRUE(site) << std::hex << hr;
    // RTLD_NOLOAD yields a handle only if the file is already loaded, which proves that creating
    // the control loaded the installed copy. It also takes a reference of its own, which keeps
    // canUnloadNow callable after the control has gone.
    void* loaded = dlopen(machine.Module().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(loaded);
    auto canUnloadNow = reinterpret_cast<plat::HRESULT (*)()>(dlsym(loaded, "QvroCanUnloadNow"));
    ASSERT_TRUE(canUnloadNow);
    // The hosted control is alive, so the module has to refuse unloading.
    EXPECT_EQ(canUnloadNow(), plat::S_FALSE);

    plat::IDispatch& page = *site->Object();
    plat::DISPID id = 0;
    // The name is asked for in lower case and must lead to the same id that the later puts use
    // directly.
    EXPECT_EQ(page.GetIDsOfNames(u"url", id), plat::S_OK);
    EXPECT_EQ(id, kDispUrl);
    Variant value;
    EXPECT_EQ(plat::GetProperty(page, kDispBigWidth, value), plat::S_OK);
    EXPECT_EQ(value, Variant(int32_t(1038)));

    // A page handed over by token during the put; the host's record goes
    // right after it.
    auto record = std::make_unique<PageRecord>();
    record->pageNumber = 3;
    {
        // The token lives only in this block: it is registered before the URL put and gone at the
        // closing brace, while the record it names is still there.
        PageRecordToken token(*record);
        EXPECT_EQ(plat::PutProperty(page, kDispDisplayType, Variant(int16_t(kImagePage))), plat::S_OK);
        EXPECT_EQ(plat::PutProperty(page, kDispUrl, Variant(token.Text())), plat::S_OK);
    }
    // With the record freed, the display type read next can come only from what the control keeps
    // itself.
    record.reset();
    EXPECT_EQ(plat::GetProperty(page, kDispDisplayType, value), plat::S_OK);
    EXPECT_EQ(value, Variant(int16_t(kImagePage)));
    // Zero names no record, so this put takes the page away, and the display type falls back to 0.
    EXPECT_EQ(plat::PutProperty(page, kDispUrl, Variant(u"0")), plat::S_OK);
    EXPECT_EQ(plat::GetProperty(page, kDispDisplayType, value), plat::S_OK);
    EXPECT_EQ(value, Variant(int16_t(0)));

    // Without a page the ground picture shows, stretched on this screen.
    plat::testing::PumpPending();
    // The picture is 40 x 30, so its colour can reach (600, 500) only by being stretched over the
    // 623 x 528 control.
    EXPECT_EQ(skin_testing::WindowPixel(site->Window(), 600, 500), plat::RGB(10, 200, 30));

    // The site is closed and released before its parent window is destroyed; the reference page
    // must not be used from here on.
    site->Close();
    site.reset();
    plat::DestroyWindow(parent);
    // The last control is gone, so the count is back at 0 and the answer changes from S_FALSE to
    // S_OK.
    EXPECT_EQ(canUnloadNow(), plat::S_OK);
    // Gives back the reference taken by dlopen above; canUnloadNow must not be called after this.
    dlclose(loaded);

    const ProgramResult unregistered = machine.Regsvr({ "/u", "/s", kModuleLayoutName });
    ASSERT_EQ(unregistered.exitCode, 0) << unregistered.standardError;
    for (const std::u16string& gone : { classKey, std::u16string(u"Folioc.QvroPage"), std::u16string(u"Folioc.QvroPage.1"),
             u"TypeLib\\" + kLibidFolioc.ToString(), u"Interface\\" + kIidQvroPage.ToString() })
        EXPECT_FALSE(ClassKeyExists(gone)) << Narrow(gone);
    // The categories stay for their other members.
    EXPECT_TRUE(ClassKeyExists(u"Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));
    plat::DispatchPtr object;
    // The class must no longer be found, even though this process had loaded the module earlier.
    EXPECT_EQ(plat::CreateInstance(kClsidQvroPage, object), plat::REGDB_E_CLASSNOTREG);
}

} // namespace
