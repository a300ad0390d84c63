/*
 * Exercises registration, unregistration and creation by class against a registry kept under a
 * temporary system root. PageModule supplies one fully described class, one sparse class and a
 * type library; the tests write them through ComModule and read the result back with ReadClassText
 * or KeyExists. System root and read-only flag are process-wide state, so each test holds a Root
 * object that restores both at its end.
 */
#include "platform/com/com_module.h"

#include "platform/com/class_objects.h"
#include "platform/com/class_registry_store.h"
#include "platform/com/dispatch_impl.h"
#include "platform/registry/registry.h"
#include "platform/sysroot/sysroot.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using plat::Guid;

const Guid kPage = plat::GuidFromLiteral("{4C71E221-5A2B-11D5-9C3E-0050A4B1C7D2}");
const Guid kPageLib = plat::GuidFromLiteral("{4C71E213-5A2B-11D5-9C3E-0050A4B1C7D2}");
const Guid kIPage = plat::GuidFromLiteral("{4C71E220-5A2B-11D5-9C3E-0050A4B1C7D2}");
const Guid kPropPage = plat::GuidFromLiteral("{7E94D3A9-2F18-11D6-8B42-0050A4B1C7D2}");

// The smallest object worth creating: one read-only property with a fixed value, so a test can
// tell that a call really reached an instance.
class Page : public plat::DispatchImpl<Page> {
public:
    static const plat::DispatchTable<Page>& DispatchMap()
    {
        static const plat::DispatchTable<Page> table(u"IQvroPage", kIPage, {
            plat::DispPropertyGet(14, u"BigWidth", &Page::BigWidth),
        });
        return table;
    }
    int32_t BigWidth() const { return 1000; }
};

// Each call builds a new module with the same identifiers. One instance can therefore unregister
// what another registered, since the key trees depend only on the entries. The second class leaves
// the optional fields at their defaults, which covers the branches where ClassKeys writes nothing.
plat::ComModule PageModule()
{
    return plat::ComModule(
        {
            plat::ClassEntry{
                .clsid = kPage,
                .description = u"QvroPage Class",
                .progId = u"Folioc.QvroPage.1",
                .versionIndependentProgId = u"Folioc.QvroPage",
                .programmable = true,
                .control = true,
                .insertable = true,
                .toolboxBitmap = 102,
                .miscStatus = u"131473",
                .categories = {plat::CategorySafeForInitializing(), plat::CategorySafeForScripting()},
                .factory = std::make_shared<plat::ClassFactory<Page>>(),
            },
            plat::ClassEntry{
                .clsid = kPropPage,
                .description = u"Page Properties",
                .progId = u"FOLIOC.PagePropPage.1",
                .factory = std::make_shared<plat::ClassFactory<Page>>(),
            },
        },
        plat::TypeLibEntry{.libid = kPageLib, .name = u"FOLIOCLib", .interfaces = {{kIPage, u"IQvroPage"}}});
}

// Needed beside ReadClassText, which gives nothing both for a missing key and for a key without a
// default value. The path is narrowed unit by unit, which is exact only for ASCII paths such as
// the ones used here.
bool KeyExists(const std::u16string& path)
{
    plat::HKEY key{};
    if (plat::RegOpenKeyEx(plat::HKEY_CLASSES_ROOT, std::string(path.begin(), path.end()), plat::RegAccess::Read, &key)
        != plat::RegStatus::Success)
        return false;
    plat::RegCloseKey(key);
    return true;
}

// Must be declared before anything in a test touches the registry. The destructor body runs before
// m_dir is destroyed, so the system root no longer points at the directory when that member goes.
// Resetting the read-only flag here also covers a test that ends early on a failed ASSERT.
struct Root {
    Root() { plat::SetSystemRoot(m_dir.Path()); }
    ~Root()
    {
        plat::SetRegistryReadOnly(false);
        plat::SetSystemRoot({});
    }
    TempDir m_dir;
};

TEST(ComModule, RegistersClassesTypeLibraryAndCategories)
{
    Root root;
    const plat::ComModule module = PageModule();
    ASSERT_EQ(module.RegisterServer("/opt/qvro/dll/folioc.so"), plat::S_OK);

    const std::u16string page = u"CLSID\\{4C71E221-5A2B-11D5-9C3E-0050A4B1C7D2}";
    // Each row is a key, a value name and the text expected there; std::nullopt states that the
    // value must be absent.
    const struct {
        std::u16string key;
        std::u16string name;
        std::optional<std::u16string> expected;
    } values[] = {
        {u"Folioc.QvroPage.1", u"", u"QvroPage Class"},
        {u"Folioc.QvroPage.1\\CLSID", u"", kPage.ToString()},
        {u"Folioc.QvroPage", u"", u"QvroPage Class"},
        {u"Folioc.QvroPage\\CLSID", u"", kPage.ToString()},
        {u"Folioc.QvroPage\\CurVer", u"", u"Folioc.QvroPage.1"},
        {page, u"", u"QvroPage Class"},
        {page + u"\\ProgID", u"", u"Folioc.QvroPage.1"},
        {page + u"\\VersionIndependentProgID", u"", u"Folioc.QvroPage"},
        {page + u"\\InprocServer32", u"", u"/opt/qvro/dll/folioc.so"},
        {page + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
        {page + u"\\ToolboxBitmap32", u"", u"/opt/qvro/dll/folioc.so, 102"},
        {page + u"\\MiscStatus", u"", u"0"},
        {page + u"\\MiscStatus\\1", u"", u"131473"},
        {page + u"\\TypeLib", u"", kPageLib.ToString()},
        {page + u"\\Version", u"", u"1.0"},
        {u"TypeLib\\" + kPageLib.ToString() + u"\\1.0", u"", u"FOLIOCLib"},
        {u"TypeLib\\" + kPageLib.ToString() + u"\\1.0\\0\\win32", u"", u"/opt/qvro/dll/folioc.so"},
        {u"Interface\\" + kIPage.ToString(), u"", u"IQvroPage"},
        {u"Interface\\" + kIPage.ToString() + u"\\TypeLib", u"Version", u"1.0"},
        {u"Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", u"409", u"Controls safely scriptable!"},
        {u"Component Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}", u"409",
            u"Controls safely initializable from persistent data!"},
        // A class without the control keys or a second ProgID.
        {u"FOLIOC.PagePropPage.1\\CLSID", u"", kPropPage.ToString()},
        {u"CLSID\\" + kPropPage.ToString() + u"\\ProgID", u"", u"FOLIOC.PagePropPage.1"},
        {u"CLSID\\" + kPropPage.ToString() + u"\\VersionIndependentProgID", u"", std::nullopt},
        {u"CLSID\\" + kPropPage.ToString() + u"\\MiscStatus", u"", std::nullopt},
    };
    for (const auto& v : values)
        EXPECT_EQ(plat::ReadClassText(v.key, v.name), v.expected) << std::string(v.key.begin(), v.key.end());

    // These keys carry no values, so only their existence can be checked. The same suffixes must
    // be missing under the property page class, whose flags are false and whose category list is
    // empty.
    for (const char16_t* key : {u"\\Programmable", u"\\Control", u"\\Insertable",
             u"\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}",
             u"\\Implemented Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}"}) {
        EXPECT_TRUE(KeyExists(page + key)) << std::string(std::u16string_view(key).begin(), std::u16string_view(key).end());
        EXPECT_FALSE(KeyExists(u"CLSID\\" + kPropPage.ToString() + key));
    }

    ASSERT_EQ(module.UnregisterServer(), plat::S_OK);
    // One entry for each tree that unregistration lists: both ProgIDs and the CLSID of the page,
    // the library, its interface, and the two trees of the property page.
    const std::u16string gone[] = {page, u"Folioc.QvroPage.1", u"Folioc.QvroPage", u"TypeLib\\" + kPageLib.ToString(),
        u"Interface\\" + kIPage.ToString(), u"CLSID\\" + kPropPage.ToString(), u"FOLIOC.PagePropPage.1"};
    for (const std::u16string& key : gone)
        EXPECT_FALSE(KeyExists(key)) << std::string(key.begin(), key.end());
    // The category key outlives the classes because other classes may still be members.
    EXPECT_TRUE(KeyExists(u"Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));
    // Unregistering again finds nothing to remove and still succeeds.
    EXPECT_EQ(module.UnregisterServer(), plat::S_OK);
}

TEST(ComModule, ReportsWhichStepAReadOnlyStoreStopped)
{
    Root root;
    // The type library is written first, so its error code is the one reported here.
    plat::SetRegistryReadOnly(true);
    EXPECT_EQ(PageModule().RegisterServer("/m.so"), plat::SELFREG_E_TYPELIB);
    // Without a type library the first step has nothing to write and succeeds even on a read-only
    // store, so the failure moves on to the classes.
    const plat::ComModule noLibrary({plat::ClassEntry{.clsid = kPage, .description = u"QvroPage Class"}});
    EXPECT_EQ(noLibrary.RegisterServer("/m.so"), plat::SELFREG_E_CLASS);
    plat::SetRegistryReadOnly(false);
    EXPECT_FALSE(KeyExists(u"CLSID\\" + kPage.ToString()));

    ASSERT_EQ(PageModule().RegisterServer("/m.so"), plat::S_OK);
    plat::SetRegistryReadOnly(true);
    // Removal also begins with the type library and stops there, which is why the class key
    // checked next is still present.
    EXPECT_EQ(PageModule().UnregisterServer(), plat::SELFREG_E_TYPELIB);
    EXPECT_TRUE(KeyExists(u"CLSID\\" + kPage.ToString()));
}

TEST(ClassObjects, CreatesClassesServedInTheProcessAndFindsProgIds)
{
    Root root;
    const plat::ComModule module = PageModule();
    plat::IClassFactory* factory = nullptr;
    // The library's identifier is no class identifier, so the lookup fails and leaves the pointer
    // null.
    EXPECT_EQ(module.GetClassObject(kPageLib, factory), plat::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    ASSERT_EQ(module.GetClassObject(kPage, factory), plat::S_OK);

    plat::DispatchPtr object;
    // Neither a class object nor a registry key exists yet, so creation has nowhere to look.
    EXPECT_EQ(plat::CreateInstance(kPage, object), plat::REGDB_E_CLASSNOTREG);
    // Aliasing constructor with an empty owner: the shared_ptr points at the factory but owns
    // nothing and will not delete it. The module keeps the factory alive and is declared earlier,
    // so it outlives this pointer.
    std::shared_ptr<plat::IClassFactory> served(std::shared_ptr<void>(), factory);
    ASSERT_EQ(plat::RegisterClassObject(kPage, served), plat::S_OK);
    // A second registration of the same class is refused, so the single revoke below is enough to
    // remove it and the next one finds nothing.
    EXPECT_EQ(plat::RegisterClassObject(kPage, served), plat::E_INVALIDARG);
    ASSERT_EQ(plat::CreateInstance(kPage, object), plat::S_OK);
    plat::Variant width;
    // 14 is the number under which DispatchMap lists BigWidth.
    EXPECT_EQ(object->Invoke(14, plat::DISPATCH_PROPERTYGET, {}, &width), plat::S_OK);
    EXPECT_EQ(width.I4(), 1000);
    EXPECT_EQ(plat::RevokeClassObject(kPage), plat::S_OK);
    EXPECT_EQ(plat::RevokeClassObject(kPage), plat::REGDB_E_CLASSNOTREG);

    // Registered, but its module file does not exist.
    ASSERT_EQ(module.RegisterServer("/nonexistent/folioc.so"), plat::S_OK);
    EXPECT_EQ(plat::CreateInstance(kPage, object), plat::CO_E_DLLNOTFOUND);

    Guid clsid;
    // The ProgID was registered as "Folioc.QvroPage"; the lookup has to ignore case, as does the
    // parsing of the lower-case identifier below.
    EXPECT_EQ(plat::CLSIDFromProgID(u"folioc.qvropage", clsid), plat::S_OK);
    EXPECT_EQ(clsid, kPage);
    EXPECT_EQ(plat::CLSIDFromString(u"{4c71e221-5a2b-11d5-9c3e-0050a4b1c7d2}", clsid), plat::S_OK);
    EXPECT_EQ(clsid, kPage);
    // A version-independent ProgID that names its class only by CurVer.
    plat::RegDeleteTree(plat::HKEY_CLASSES_ROOT, "Folioc.QvroPage\\CLSID");
    // Cleared so that the comparison cannot pass on the result of the previous lookup. The way now
    // leads over CurVer to "Folioc.QvroPage.1" and from there to its CLSID key.
    clsid = Guid{};
    EXPECT_EQ(plat::CLSIDFromProgID(u"Folioc.QvroPage", clsid), plat::S_OK);
    EXPECT_EQ(clsid, kPage);
    for (const char16_t* unknown : {u"Folioc.Nothing", u"", u"CLSID\\x", u"{4C71E221-5A2B}"})
        EXPECT_EQ(plat::CLSIDFromString(unknown, clsid), plat::CO_E_CLASSSTRING);
}

} // namespace
