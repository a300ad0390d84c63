/*
 * Turns the module argument into the path of an existing regular file, or nothing. LocateModule
 * maps the last component first, so the later steps see our file names. Rooted and drive paths
 * then go through MachinePath, and other paths are tried below InstallationFolder and then the
 * system folder. InstallationFolder reads its registry value anew on each call and also uses
 * MachinePath, so both places read a location by the same rules.
 */
#include "tools/regsvr/module_locator.h"

#include "platform/registry/registry.h"
#include "platform/sysroot/path_resolver.h"
#include "platform/sysroot/sysroot.h"
#include "tools/regsvr/module_names.h"

#include <string>

namespace {

bool HasDrive(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':'
        && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// A folder or file named the way the system writes locations.
std::optional<std::filesystem::path> MachinePath(std::string_view path)
{
    // A leading '/' means a path of the host itself. It is taken unchanged and works even when no
    // system root is set.
    if (!path.empty() && path.front() == '/')
        return std::filesystem::path(path);
    std::filesystem::path root = plat::SystemRoot();
    if (root.empty())
        return std::nullopt;
    // The drive and the separators after it are dropped to leave a path relative to the root:
    // "C:\QVRO" becomes "QVRO". A value without a drive, such as "QVRO", ends up the same.
    if (HasDrive(path))
        path.remove_prefix(2);
    while (!path.empty() && (path.front() == '\\' || path.front() == '/'))
        path.remove_prefix(1);
    return plat::ResolvePath(root, path);
}

bool IsRegularFile(const std::filesystem::path& path)
{
    // With the error_code overload, a missing or unreadable path gives false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::optional<std::filesystem::path> InstallationFolder()
{
    plat::HKEY key{};
    if (plat::RegOpenKeyEx(plat::HKEY_LOCAL_MACHINE, "SOFTWARE\\Tesmar\\QVRO\\BROWSER", plat::RegAccess::Read, &key)
        != plat::RegStatus::Success)
        return std::nullopt;
    // The value's readers take at most 260 bytes.
    char buffer[260];
    uint32_t type = 0;
    // Goes in as the capacity of the buffer and comes back as the length of the data, which bounds
    // the text below.
    uint32_t size = sizeof buffer;
    plat::RegStatus status = plat::RegQueryValueEx(key, "RootPath", &type, buffer, &size);
    plat::RegCloseKey(key);
    if (status != plat::RegStatus::Success || type != plat::REG_SZ)
        return std::nullopt;
    std::string_view text(buffer, size);
    // The stored length can include the terminator, so the text ends at the first NUL, or at size
    // when there is none.
    text = text.substr(0, text.find('\0'));
    if (text.empty())
        return std::nullopt;
    return MachinePath(text);
}

std::optional<std::filesystem::path> LocateModule(std::string_view argument)
{
    const std::string mapped = ModulePathForLayout(argument);
    if (mapped.empty())
        return std::nullopt;
    // A path that names its own place gets one try; it never falls back to the two folders.
    if (mapped.front() == '/' || HasDrive(mapped)) {
        std::optional<std::filesystem::path> path = MachinePath(mapped);
        if (path && IsRegularFile(*path))
            return path;
        return std::nullopt;
    }
    // The order decides which copy wins when both folders hold the module.
    std::optional<std::filesystem::path> folders[] = {InstallationFolder(), plat::SystemFolder()};
    for (const std::optional<std::filesystem::path>& folder : folders) {
        // Without an installation folder the search goes on, so a module in the system folder is
        // still found.
        if (!folder || folder->empty())
            continue;
        std::optional<std::filesystem::path> path = plat::ResolvePath(*folder, mapped);
        if (path && IsRegularFile(*path))
            return path;
    }
    return std::nullopt;
}
