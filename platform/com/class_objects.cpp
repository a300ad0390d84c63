/*
 * Turns a class identifier or ProgID into a factory, and a factory into an object. Lookup goes
 * from the table of factories served in the process to the registry store, then to the module file
 * named there, which is loaded once and kept. One mutex guards both maps of the table, but it is
 * not held while the store is read or a module's entry is called. Results go out through reference
 * parameters, with the HRESULT telling whether they count.
 */
#include "platform/com/class_objects.h"

#include "platform/com/class_registry_store.h"
#include "platform/com/module_library.h"
#include "platform/text/utf_conversion.h"

#include <map>
#include <mutex>
#include <string>

namespace plat {

namespace {

struct ClassTable {
    std::mutex mutex;
    std::map<Guid, std::shared_ptr<IClassFactory>> served;
    // Modules by path; never closed (see the header).
    std::map<std::filesystem::path, std::shared_ptr<ModuleLibrary>> modules;
};

ClassTable& Table()
{
    // Never destroyed: objects of loaded modules may outlive static
    // destruction, and their code must stay.
    static ClassTable* table = new ClassTable;
    return *table;
}

// The caller must hold the table's mutex. Only successful loads are remembered, so a path that
// failed is tried again on the next request.
std::shared_ptr<ModuleLibrary> LoadedModule(ClassTable& table, const std::filesystem::path& path)
{
    auto found = table.modules.find(path);
    if (found != table.modules.end())
        return found->second;
    std::string error;
    std::shared_ptr<ModuleLibrary> module = ModuleLibrary::Open(path, error);
    if (module)
        table.modules.emplace(path, module);
    return module;
}

} // namespace

HRESULT RegisterClassObject(const Guid& clsid, std::shared_ptr<IClassFactory> factory)
{
    if (!factory)
        return E_INVALIDARG;
    ClassTable& table = Table();
    std::lock_guard lock(table.mutex);
    // emplace leaves an existing entry untouched, so a second registration of a class fails and
    // the first factory stays in service.
    return table.served.emplace(clsid, std::move(factory)).second ? S_OK : E_INVALIDARG;
}

HRESULT RevokeClassObject(const Guid& clsid)
{
    ClassTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Drops only the table's reference: a factory already handed out lives on through its holder's
    // shared_ptr.
    return table.served.erase(clsid) ? S_OK : REGDB_E_CLASSNOTREG;
}

HRESULT GetClassObject(const Guid& clsid, std::shared_ptr<IClassFactory>& factory)
{
    factory.reset();
    ClassTable& table = Table();
    {
        std::lock_guard lock(table.mutex);
        auto found = table.served.find(clsid);
        if (found != table.served.end()) {
            factory = found->second;
            return S_OK;
        }
    }
    std::optional<std::u16string> modulePath = ReadClassText(u"CLSID\\" + clsid.ToString() + u"\\InprocServer32");
    if (!modulePath || modulePath->empty())
        return REGDB_E_CLASSNOTREG;

    std::shared_ptr<ModuleLibrary> module;
    {
        // Held across both the search and the load, so two threads asking for the same path cannot
        // both open it.
        std::lock_guard lock(table.mutex);
        module = LoadedModule(table, std::filesystem::path(Utf16ToUtf8(*modulePath)));
    }
    if (!module)
        return CO_E_DLLNOTFOUND;
    // Called without the mutex, so a module's entry can itself use the functions here.
    GetClassObjectEntry entry = module->GetClassObject();
    if (!entry)
        return CLASS_E_CLASSNOTAVAILABLE;
    IClassFactory* raw = nullptr;
    HRESULT hr = entry(clsid, raw);
    if (Failed(hr))
        return hr;
    // An entry that reports success but sets no factory is treated as not serving the class.
    if (!raw)
        return CLASS_E_CLASSNOTAVAILABLE;
    // The module owns the factory; the pointer keeps the module with it.
    factory = std::shared_ptr<IClassFactory>(module, raw);
    return S_OK;
}

HRESULT CreateInstance(const Guid& clsid, DispatchPtr& object)
{
    // Cleared first, so that a failed lookup leaves null and not the caller's earlier object.
    object.reset();
    std::shared_ptr<IClassFactory> factory;
    HRESULT hr = GetClassObject(clsid, factory);
    if (Failed(hr))
        return hr;
    return factory->CreateInstance(object);
}

HRESULT CLSIDFromProgID(std::u16string_view progId, Guid& clsid)
{
    // The ProgID becomes part of a registry path, where a backslash separates keys: A\B would read
    // the CLSID key below B instead of that of one ProgID.
    if (progId.empty() || progId.find(u'\\') != std::u16string_view::npos)
        return CO_E_CLASSSTRING;
    std::u16string key(progId);
    std::optional<std::u16string> text = ReadClassText(key + u"\\CLSID");
    if (!text) {
        // A version-independent ProgID that names its class only through
        // its current version.
        std::optional<std::u16string> current = ReadClassText(key + u"\\CurVer");
        // The stored name goes into a path too and gets the same checks. Just one step is
        // followed: if CurVer of Scrivo.BText says Scrivo.BText.1, the CLSID key of the latter is
        // read, and its own CurVer is not.
        if (current && !current->empty() && current->find(u'\\') == std::u16string::npos)
            text = ReadClassText(*current + u"\\CLSID");
    }
    // Missing and malformed text end alike, and clsid is written only on success.
    std::optional<Guid> guid = text ? Guid::Parse(*text) : std::nullopt;
    if (!guid)
        return CO_E_CLASSSTRING;
    clsid = *guid;
    return S_OK;
}

HRESULT CLSIDFromString(std::u16string_view text, Guid& clsid)
{
    // The opening brace decides: malformed text in braces fails here and is not tried as a ProgID,
    // while empty text goes on and is refused there.
    if (!text.empty() && text.front() == u'{') {
        std::optional<Guid> guid = Guid::Parse(text);
        if (!guid)
            return CO_E_CLASSSTRING;
        clsid = *guid;
        return S_OK;
    }
    return CLSIDFromProgID(text, clsid);
}

} // namespace plat
