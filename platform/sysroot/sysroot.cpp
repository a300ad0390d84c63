/*
 * Turns one configured root into the folder paths that callers use. Nothing derived is cached:
 * every call reads the in-process override under a mutex and then, if that is empty, the
 * environment, so a changed root takes effect on the next call. An empty path is the failure value
 * and is passed on through the folder functions.
 */
#include "platform/sysroot/sysroot.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr const char* kRootVariable = "QVRO_SYSROOT";

std::mutex& RootMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path& RootOverride()
{
    static std::filesystem::path root;
    return root;
}

// The configured root text, before it is checked.
std::filesystem::path ConfiguredRoot()
{
    {
        std::lock_guard lock(RootMutex());
        // The copy is made while the lock is held; handing out a reference would let another
        // thread change the path under the caller.
        if (!RootOverride().empty())
            return RootOverride();
    }
    const char* text = std::getenv(kRootVariable);
    return text ? std::filesystem::path(text) : std::filesystem::path();
}

std::filesystem::path Below(const char* relative)
{
    std::filesystem::path root = SystemRoot();
    // Without the check, an empty root joined with "temp" would give the relative path "temp",
    // below the current directory.
    return root.empty() ? root : root / relative;
}

} // namespace

std::filesystem::path SystemRoot()
{
    std::filesystem::path root = ConfiguredRoot();
    if (root.empty() || !root.is_absolute())
        return {};
    root = root.lexically_normal();
    // "/a/b/" normalises to "/a/b/" with an empty last element; drop it.
    if (!root.has_filename() && root.has_relative_path())
        root = root.parent_path();
    return root;
}

void SetSystemRoot(const std::filesystem::path& root)
{
    std::lock_guard lock(RootMutex());
    RootOverride() = root;
}

std::string SystemRootProblem()
{
    std::filesystem::path root = ConfiguredRoot();
    if (root.empty())
        return std::string("no system root is set: set ") + kRootVariable
            + " to the absolute path of the folder that holds the installation";
    if (!root.is_absolute())
        return std::string(kRootVariable) + " must be an absolute path, not \"" + root.string() + "\"";
    return {};
}

std::filesystem::path WindowsFolder() { return Below("windows"); }
std::filesystem::path SystemFolder() { return Below("windows/system"); }
std::filesystem::path FontsFolder() { return Below("windows/fonts"); }
std::filesystem::path ProgramFilesFolder() { return Below("program files"); }
std::filesystem::path RegistryFolder() { return Below("registry"); }

std::filesystem::path TempFolder()
{
    std::filesystem::path folder = Below("temp");
    std::error_code error;
    // create_directories returns false for a folder that already exists, so the comma operator
    // drops that result and tests the error code.
    if (folder.empty() || (std::filesystem::create_directories(folder, error), error)
        || !std::filesystem::is_directory(folder, error))
        return {};
    return folder;
}

std::filesystem::path RuntimeFolder()
{
    std::filesystem::path parent = Below("run");
    if (parent.empty())
        return {};
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    if (error)
        return {};

    std::filesystem::path folder = parent / ("user-" + std::to_string(geteuid()));
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // Someone else may have made it first: only a real folder of ours will do.
    struct stat info {};
    // lstat judges a symbolic link itself, so even a link to a folder fails S_ISDIR.
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return {};
    // The umask can also take bits from a new folder, so fresh and found ones are both checked;
    // 0755, for example, becomes 0700.
    if ((info.st_mode & 07777) != 0700 && chmod(folder.c_str(), 0700) != 0)
        return {};
    return folder;
}

} // namespace plat
