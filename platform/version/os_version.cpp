/*
 * Answers version queries from one process-wide injected value, or from a fixed default when none
 * is set. SetOsVersionForTesting and ScopedOsVersion write the same variable under one mutex, so
 * nested scopes have to end in reverse order for each to put back the right value.
 */
#include "platform/version/os_version.h"

#include <mutex>

namespace plat {

namespace {

std::mutex g_lock;
std::optional<OSVERSIONINFO> g_injected;

OSVERSIONINFO Version(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::uint32_t platform)
{
    OSVERSIONINFO v;
    v.dwMajorVersion = major;
    v.dwMinorVersion = minor;
    v.dwBuildNumber = build;
    v.dwPlatformId = platform;
    return v;
}

} // namespace

OSVERSIONINFO DefaultOsVersion() { return Version(5, 1, 2600, VER_PLATFORM_WIN32_NT); }

bool GetVersionEx(OSVERSIONINFO* info)
{
    if (!info)
        return false;
    std::lock_guard guard(g_lock);
    *info = g_injected ? *g_injected : DefaultOsVersion();
    return true;
}

void SetOsVersionForTesting(std::optional<OSVERSIONINFO> version)
{
    std::lock_guard guard(g_lock);
    g_injected = std::move(version);
}

ScopedOsVersion::ScopedOsVersion(OSVERSIONINFO version)
{
    std::lock_guard guard(g_lock);
    // Keeps the injected value itself, possibly empty, so that restoring an empty one brings the
    // default back.
    m_previous = g_injected;
    g_injected = std::move(version);
}

ScopedOsVersion::~ScopedOsVersion()
{
    std::lock_guard guard(g_lock);
    g_injected = m_previous;
}

OSVERSIONINFO ScopedOsVersion::Windows9x() { return Version(4, 10, 2222, VER_PLATFORM_WIN32_WINDOWS); }

} // namespace plat
