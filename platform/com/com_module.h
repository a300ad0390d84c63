// The classes a control module serves and how it registers them.
//
// A control module builds one ComModule with its classes (and its type
// library, when it has one), and exports the module entries with
// QVRO_COM_MODULE_ENTRIES (module_entries.h). Registration writes below the
// classes root of the registry store (HKEY_CLASSES_ROOT):
//
//   <ProgID> = description, \CLSID = {clsid}
//   <VersionIndependentProgID> = description, \CLSID, \CurVer = <ProgID>
//   CLSID\{clsid} = description
//       \ProgID, \VersionIndependentProgID
//       \Programmable, \Control, \Insertable          (keys, when set)
//       \InprocServer32 = module path, ThreadingModel
//       \ToolboxBitmap32 = "<module path>, <bitmap>"
//       \MiscStatus = "0", \MiscStatus\1 = misc status
//       \TypeLib = {libid}, \Version = library version
//       \Implemented Categories\{catid}
//   TypeLib\{libid}\<version> = name, \0\win32 = module path, \FLAGS = "0"
//   Interface\{iid} = name, \TypeLib = {libid} with Version
//   Component Categories\{catid}\409 = description
#pragma once

#include "platform/com/class_factory.h"
#include "platform/com/component_category.h"
#include "platform/com/guid.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct ClassEntry {
    Guid clsid{};
    std::u16string description{};              // "BText Class"
    std::u16string progId{};                   // "Scrivo.BText.1"; empty: none
    std::u16string versionIndependentProgId{}; // "Scrivo.BText"; empty: none
    std::u16string threadingModel = u"Apartment";
    bool programmable = false;
    bool control = false;
    bool insertable = false;
    int toolboxBitmap = -1;                  // bitmap number; negative: none
    std::u16string miscStatus{};               // "131473"; empty: none
    std::vector<ComponentCategory> categories{};
    std::shared_ptr<IClassFactory> factory{};
};

struct TypeLibEntry {
    Guid libid{};
    std::u16string name{};                     // "FOLIOCLib"
    std::u16string version = u"1.0";
    // The interfaces the library describes, by identifier and name.
    std::vector<std::pair<Guid, std::u16string>> interfaces{};
};

// One key to create below the classes root, with the text values to set on
// it ("" names the key's default value). A key without values is created
// empty.
struct RegistrationKey {
    std::u16string path;
    std::vector<std::pair<std::u16string, std::u16string>> values;
};

class ComModule {
public:
    explicit ComModule(std::vector<ClassEntry> classes, std::optional<TypeLibEntry> typeLib = std::nullopt);

    const std::vector<ClassEntry>& Classes() const { return m_classes; }
    const std::optional<TypeLibEntry>& TypeLib() const { return m_typeLib; }

    // The factory stays owned by the module; CLASS_E_CLASSNOTAVAILABLE for
    // a class the module does not serve.
    HRESULT GetClassObject(const Guid& clsid, IClassFactory*& factory) const;

    // What registration writes, in three groups: the type library, the
    // classes and the component categories with the classes' membership.
    std::vector<RegistrationKey> TypeLibKeys(const std::filesystem::path& modulePath) const;
    std::vector<RegistrationKey> ClassKeys(const std::filesystem::path& modulePath) const;
    std::vector<RegistrationKey> CategoryKeys() const;
    // The key trees unregistration removes (the categories' own keys stay:
    // other classes may belong to them).
    std::vector<std::u16string> TypeLibTrees() const;
    std::vector<std::u16string> ClassTrees() const;

    // Writes the type library, then the classes, then the categories; the
    // first failure ends the call: SELFREG_E_TYPELIB, SELFREG_E_CLASS, or
    // the store's failure for the categories.
    HRESULT RegisterServer(const std::filesystem::path& modulePath) const;
    // Removes the type library, then the classes (their category marks with
    // them); keys that are already gone are no failure.
    HRESULT UnregisterServer() const;

private:
    std::vector<ClassEntry> m_classes;
    std::optional<TypeLibEntry> m_typeLib;
};

} // namespace plat
