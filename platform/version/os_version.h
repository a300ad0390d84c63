// The version of the operating system as the system's code asks for it
// (GetVersionEx): the platform id it branches on (the NT family draws
// printed pages directly, uses masked transfers for the magnifier, puts
// UTF-16 text on the clipboard and checks administrator rights; the other
// family takes its own paths) and the version numbers.
//
// This system always runs as the NT family (5.1, build 2600). Tests inject
// another version for the whole process with SetOsVersionForTesting (or a
// ScopedOsVersion) to reach the other family's paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

constexpr std::uint32_t VER_PLATFORM_WIN32s = 0;
constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
    std::uint32_t dwMajorVersion = 0;
    std::uint32_t dwMinorVersion = 0;
    std::uint32_t dwBuildNumber = 0;
    std::uint32_t dwPlatformId = 0;
    std::u16string szCSDVersion;
};

// Fills the version in force; always succeeds.
bool GetVersionEx(OSVERSIONINFO* info);

// The version reported when nothing is injected.
OSVERSIONINFO DefaultOsVersion();

// Replaces the reported version for this process; nullopt restores the default.
void SetOsVersionForTesting(std::optional<OSVERSIONINFO> version);

// Injects a version for the lifetime of the object, then restores what was
// in force before.
class ScopedOsVersion {
public:
    explicit ScopedOsVersion(OSVERSIONINFO version);
    // The Windows 9x family (4.10, build 2222), the one alternative the
    // system's code knows.
    static OSVERSIONINFO Windows9x();
    ~ScopedOsVersion();

    ScopedOsVersion(const ScopedOsVersion&) = delete;
    ScopedOsVersion& operator=(const ScopedOsVersion&) = delete;

private:
    std::optional<OSVERSIONINFO> m_previous;
};

} // namespace plat
