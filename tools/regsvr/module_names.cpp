/*
 * Translates module names of the Windows layout into our file names. ModulePathForLayout splits
 * off the last component and ModuleFileName looks it up in a fixed table, so the folder part
 * passes through untouched.
 */
#include "tools/regsvr/module_names.h"

#include "platform/text/ascii_case.h"

namespace {

struct ModuleName {
    const char* layout;
    const char* file;
};

// The four controls that installation registers.
constexpr ModuleName kModules[] = {
    {"folioc.dll", "folioc.so"},
    {"tabrel.dll", "tabrel.so"},
    {"scrivo.dll", "scrivo.so"},
    {"plavex.ocx", "plavex.so"},
};

} // namespace

std::string ModuleFileName(std::string_view layoutName)
{
    for (const ModuleName& module : kModules) {
        // The whole name must match, so "folioc.dll.bak" is not taken for "folioc.dll".
        if (plat::EqualsAsciiNoCase(layoutName, module.layout))
            return module.file;
    }
    return std::string(layoutName);
}

std::string ModulePathForLayout(std::string_view layoutPath)
{
    size_t cut = layoutPath.find_last_of("\\/");
    // Without a separator the name starts at 0. In "dll\folioc.dll" the cut is 3 and the name
    // starts at 4, which keeps the separator with the folder part.
    size_t start = cut == std::string_view::npos ? 0 : cut + 1;
    return std::string(layoutPath.substr(0, start)) + ModuleFileName(layoutPath.substr(start));
}
