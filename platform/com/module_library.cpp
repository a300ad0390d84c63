/*
 * Loads control modules with dlopen, looks up their exported entries by name, and finds which file
 * an address was loaded from. A ModuleLibrary owns its handle, so the entries it gives out may be
 * called only while it exists.
 */
#include "platform/com/module_library.h"

#include <dlfcn.h>

namespace plat {

std::filesystem::path ModulePathOf(const void* address)
{
    Dl_info info{};
    // dladdr returns 0 when no loaded module contains the address; the caller then gets an empty
    // path.
    if (dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(info.dli_fname, error);
    return error ? std::filesystem::path() : path;
}

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::filesystem::path& path, std::string& error)
{
    error.clear();
    std::error_code fsError;
    // Given a name without a slash, dlopen would search the library directories instead of opening
    // this file.
    std::filesystem::path absolute = std::filesystem::absolute(path, fsError);
    if (fsError) {
        error = fsError.message();
        return nullptr;
    }
    // Local symbols: each module keeps its own definitions of the entries.
    void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read at once, since dlerror reports only the latest failure and clears it; it may also
        // return null.
        const char* reason = dlerror();
        error = reason ? reason : "the module cannot be loaded";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ModuleLibrary>(new ModuleLibrary(std::move(absolute), handle));
}

ModuleLibrary::ModuleLibrary(std::filesystem::path path, void* handle)
    : m_path(std::move(path))
    , m_handle(handle)
{
}

ModuleLibrary::~ModuleLibrary()
{
    // Function pointers obtained from this module may dangle from here on.
    dlclose(m_handle);
}

void* ModuleLibrary::Entry(const char* name) const
{
    return dlsym(m_handle, name);
}

RegisterServerEntry ModuleLibrary::RegisterServer() const
{
    return reinterpret_cast<RegisterServerEntry>(Entry(kRegisterServerEntry));
}

RegisterServerEntry ModuleLibrary::UnregisterServer() const
{
    return reinterpret_cast<RegisterServerEntry>(Entry(kUnregisterServerEntry));
}

GetClassObjectEntry ModuleLibrary::GetClassObject() const
{
    return reinterpret_cast<GetClassObjectEntry>(Entry(kGetClassObjectEntry));
}

} // namespace plat
