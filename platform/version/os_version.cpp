#include "platform/version/os_version.h"

#include <mutex>

namespace plat {

namespace {

std::mutex g_lock;
std::optional<OSVERSIONINFO> g_injected;

} // namespace

OSVERSIONINFO DefaultOsVersion()
{
    OSVERSIONINFO v;
    v.dwMajorVersion = 5;
    v.dwMinorVersion = 1;
    v.dwBuildNumber = 2600;
    v.dwPlatformId = VER_PLATFORM_WIN32_NT;
    return v;
}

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
    m_previous = g_injected;
    g_injected = std::move(version);
}

ScopedOsVersion::~ScopedOsVersion()
{
    std::lock_guard guard(g_lock);
    g_injected = m_previous;
}

OSVERSIONINFO ScopedOsVersion::Windows9x()
{
    OSVERSIONINFO v;
    v.dwMajorVersion = 4;
    v.dwMinorVersion = 10;
    v.dwBuildNumber = 2222;
    v.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    return v;
}

} // namespace plat
