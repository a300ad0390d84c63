/*
 * Serves class factories by class identifier and turns a list of classes, with an optional type
 * library, into the registry keys that describe them. The key and tree builders only compute lists
 * from the two members set at construction; RegisterServer and UnregisterServer hand those lists
 * to the store, one group at a time. Key builders and tree builders have to change together: a key
 * written outside the listed trees stays behind after unregistration, as the categories' own keys
 * do on purpose.
 */
#include "platform/com/com_module.h"

#include "platform/com/class_registry_store.h"
#include "platform/text/utf_conversion.h"

namespace plat {

namespace {

std::u16string PathText(const std::filesystem::path& path)
{
    return Utf8ToUtf16(path.string());
}

std::u16string DecimalText(int value)
{
    // Decimal digits and the minus sign are ASCII, so each char widens to one UTF-16 unit of the
    // same value: 102 becomes u"102".
    std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

} // namespace

ComModule::ComModule(std::vector<ClassEntry> classes, std::optional<TypeLibEntry> typeLib)
    : m_classes(std::move(classes))
    , m_typeLib(std::move(typeLib))
{
}

// The first entry with a matching identifier wins, and an entry without a factory is passed over,
// so a class can be registered and still answer CLASS_E_CLASSNOTAVAILABLE. The pointer handed out
// is borrowed: it adds no reference and must not outlive the factory's owners.
HRESULT ComModule::GetClassObject(const Guid& clsid, IClassFactory*& factory) const
{
    factory = nullptr;
    for (const ClassEntry& entry : m_classes) {
        if (entry.clsid == clsid && entry.factory) {
            factory = entry.factory.get();
            return S_OK;
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

std::vector<RegistrationKey> ComModule::TypeLibKeys(const std::filesystem::path& modulePath) const
{
    std::vector<RegistrationKey> keys;
    // An empty list gives the store nothing to write, so a module without a type library passes
    // this step.
    if (!m_typeLib)
        return keys;
    const std::u16string libid = m_typeLib->libid.ToString();
    const std::u16string versionKey = u"TypeLib\\" + libid + u"\\" + m_typeLib->version;
    keys.push_back({versionKey, {{u"", m_typeLib->name}}});
    keys.push_back({versionKey + u"\\0\\win32", {{u"", PathText(modulePath)}}});
    keys.push_back({versionKey + u"\\FLAGS", {{u"", u"0"}}});
    for (const auto& [iid, name] : m_typeLib->interfaces) {
        const std::u16string interfaceKey = u"Interface\\" + iid.ToString();
        keys.push_back({interfaceKey, {{u"", name}}});
        // The interface refers back to its library by the same libid and version that make up
        // versionKey above; if they differed, the reference would lead to no key.
        keys.push_back({interfaceKey + u"\\TypeLib", {{u"", libid}, {u"Version", m_typeLib->version}}});
    }
    return keys;
}

std::vector<RegistrationKey> ComModule::ClassKeys(const std::filesystem::path& modulePath) const
{
    std::vector<RegistrationKey> keys;
    const std::u16string module = PathText(modulePath);
    for (const ClassEntry& entry : m_classes) {
        const std::u16string clsid = entry.clsid.ToString();
        if (!entry.progId.empty()) {
            keys.push_back({entry.progId, {{u"", entry.description}}});
            keys.push_back({entry.progId + u"\\CLSID", {{u"", clsid}}});
        }
        if (!entry.versionIndependentProgId.empty()) {
            keys.push_back({entry.versionIndependentProgId, {{u"", entry.description}}});
            keys.push_back({entry.versionIndependentProgId + u"\\CLSID", {{u"", clsid}}});
            // CurVer leads from the version-independent name to the versioned one, so it needs
            // both.
            if (!entry.progId.empty())
                keys.push_back({entry.versionIndependentProgId + u"\\CurVer", {{u"", entry.progId}}});
        }
        const std::u16string classKey = u"CLSID\\" + clsid;
        keys.push_back({classKey, {{u"", entry.description}}});
        if (!entry.progId.empty())
            keys.push_back({classKey + u"\\ProgID", {{u"", entry.progId}}});
        if (!entry.versionIndependentProgId.empty())
            keys.push_back({classKey + u"\\VersionIndependentProgID", {{u"", entry.versionIndependentProgId}}});
        // For these three flags the existence of the key is the whole information, hence the empty
        // value lists.
        if (entry.programmable)
            keys.push_back({classKey + u"\\Programmable", {}});
        if (entry.control)
            keys.push_back({classKey + u"\\Control", {}});
        if (entry.insertable)
            keys.push_back({classKey + u"\\Insertable", {}});
        keys.push_back({classKey + u"\\InprocServer32", {{u"", module}, {u"ThreadingModel", entry.threadingModel}}});
        // Zero counts as a bitmap number; only negative values leave the key out. Module "/m.so"
        // with bitmap 102 gives the text "/m.so, 102".
        if (entry.toolboxBitmap >= 0)
            keys.push_back({classKey + u"\\ToolboxBitmap32", {{u"", module + u", " + DecimalText(entry.toolboxBitmap)}}});
        if (!entry.miscStatus.empty()) {
            keys.push_back({classKey + u"\\MiscStatus", {{u"", u"0"}}});
            keys.push_back({classKey + u"\\MiscStatus\\1", {{u"", entry.miscStatus}}});
        }
        if (m_typeLib) {
            keys.push_back({classKey + u"\\TypeLib", {{u"", m_typeLib->libid.ToString()}}});
            keys.push_back({classKey + u"\\Version", {{u"", m_typeLib->version}}});
        }
    }
    return keys;
}

std::vector<RegistrationKey> ComModule::CategoryKeys() const
{
    std::vector<RegistrationKey> keys;
    for (const ClassEntry& entry : m_classes) {
        for (const ComponentCategory& category : entry.categories) {
            const std::u16string catid = category.catid.ToString();
            // Classes that share a category repeat this key with the same text. The membership key
            // below it lies inside the class's own CLSID tree, so ClassTrees covers it.
            keys.push_back({u"Component Categories\\" + catid, {{u"409", category.description}}});
            keys.push_back({u"CLSID\\" + entry.clsid.ToString() + u"\\Implemented Categories\\" + catid, {}});
        }
    }
    return keys;
}

std::vector<std::u16string> ComModule::TypeLibTrees() const
{
    std::vector<std::u16string> trees;
    if (!m_typeLib)
        return trees;
    // The tree starts at the libid, above the version, so the version key goes together with its
    // win32 and FLAGS subkeys.
    trees.push_back(u"TypeLib\\" + m_typeLib->libid.ToString());
    for (const auto& [iid, name] : m_typeLib->interfaces)
        trees.push_back(u"Interface\\" + iid.ToString());
    return trees;
}

// Mirrors the conditions of ClassKeys: an empty ProgID wrote no key and must not be listed here as
// an empty path.
std::vector<std::u16string> ComModule::ClassTrees() const
{
    std::vector<std::u16string> trees;
    for (const ClassEntry& entry : m_classes) {
        if (!entry.progId.empty())
            trees.push_back(entry.progId);
        if (!entry.versionIndependentProgId.empty())
            trees.push_back(entry.versionIndependentProgId);
        trees.push_back(u"CLSID\\" + entry.clsid.ToString());
    }
    return trees;
}

HRESULT ComModule::RegisterServer(const std::filesystem::path& modulePath) const
{
    // Nothing is rolled back on failure: when the classes fail, the type library keys already
    // written remain.
    if (Failed(WriteClassKeys(TypeLibKeys(modulePath))))
        return SELFREG_E_TYPELIB;
    if (Failed(WriteClassKeys(ClassKeys(modulePath))))
        return SELFREG_E_CLASS;
    return WriteClassKeys(CategoryKeys());
}

HRESULT ComModule::UnregisterServer() const
{
    if (Failed(RemoveClassTrees(TypeLibTrees())))
        return SELFREG_E_TYPELIB;
    if (Failed(RemoveClassTrees(ClassTrees())))
        return SELFREG_E_CLASS;
    return S_OK;
}

} // namespace plat
