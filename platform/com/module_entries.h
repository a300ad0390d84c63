// The entries a control module exports, under names of our own, for the
// registrar and for hosts that load it:
//
//   HRESULT QvroRegisterServer()      writes the module's classes into the
//                                      registry store (its path included)
//   HRESULT QvroUnregisterServer()    removes them
//   HRESULT QvroGetClassObject(const Guid& clsid, IClassFactory*& factory)
//                                      the class's factory, owned by the
//                                      module and valid while it is loaded
//
// A module defines them once, in one source file, from its ComModule:
//
//   static const plat::ComModule& FoliocModule() { static const plat::ComModule m(...); return m; }
//   QVRO_COM_MODULE_ENTRIES(FoliocModule())
//
// The module finds its own path from an object of internal linkage, so that
// another loaded module's definitions can never stand in for its own.
#pragma once

#include "platform/com/com_module.h"

#include <filesystem>

namespace plat {

inline constexpr const char* kRegisterServerEntry = "QvroRegisterServer";
inline constexpr const char* kUnregisterServerEntry = "QvroUnregisterServer";
inline constexpr const char* kGetClassObjectEntry = "QvroGetClassObject";

using RegisterServerEntry = HRESULT (*)();
using GetClassObjectEntry = HRESULT (*)(const Guid& clsid, IClassFactory*& factory);

// The file of the loaded module that holds `address`; empty when none does.
std::filesystem::path ModulePathOf(const void* address);

} // namespace plat

#define QVRO_COM_MODULE_ENTRIES(module)                                                                    \
    namespace {                                                                                            \
    const char qvroModuleAnchor = 0;                                                                       \
    }                                                                                                      \
    extern "C" __attribute__((visibility("default"))) plat::HRESULT QvroRegisterServer()                   \
    {                                                                                                      \
        std::filesystem::path path = plat::ModulePathOf(&qvroModuleAnchor);                                \
        return path.empty() ? plat::SELFREG_E_CLASS : (module).RegisterServer(path);                        \
    }                                                                                                      \
    extern "C" __attribute__((visibility("default"))) plat::HRESULT QvroUnregisterServer()                 \
    {                                                                                                      \
        return (module).UnregisterServer();                                                                \
    }                                                                                                      \
    extern "C" __attribute__((visibility("default"))) plat::HRESULT QvroGetClassObject(                    \
        const plat::Guid& clsid, plat::IClassFactory*& factory)                                            \
    {                                                                                                      \
        return (module).GetClassObject(clsid, factory);                                                    \
    }
