// A control module loaded from its file (dlopen). Closing it unloads the
// code: the registrar opens a module only for its registration entries;
// hosts reach the classes of modules through class_objects.h, which keeps
// a module loaded for the rest of the process once an object came from it.
#pragma once

#include "platform/com/module_entries.h"

#include <filesystem>
#include <memory>
#include <string>

namespace plat {

class ModuleLibrary {
public:
    // Null when the file cannot be loaded; `error` then says why.
    static std::unique_ptr<ModuleLibrary> Open(const std::filesystem::path& path, std::string& error);
    ~ModuleLibrary();

    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    // Null when the module does not export the entry.
    RegisterServerEntry RegisterServer() const;
    RegisterServerEntry UnregisterServer() const;
    GetClassObjectEntry GetClassObject() const;

private:
    ModuleLibrary(std::filesystem::path path, void* handle);
    void* Entry(const char* name) const;

    std::filesystem::path m_path;
    void* m_handle;
};

} // namespace plat
