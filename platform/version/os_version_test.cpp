/*
 * Follows the reported platform id through two nested injections and back to the default, then
 * checks the major version and the null argument.
 */
#include "platform/version/os_version.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

std::uint32_t PlatformId()
{
    OSVERSIONINFO v;
    EXPECT_TRUE(GetVersionEx(&v));
    return v.dwPlatformId;
}

TEST(OsVersionTest, TheNtFamilyByDefaultAndAnInjectedVersionWhileItIsInForce)
{
    EXPECT_EQ(PlatformId(), VER_PLATFORM_WIN32_NT);
    {
        ScopedOsVersion nine(ScopedOsVersion::Windows9x());
        EXPECT_EQ(PlatformId(), VER_PLATFORM_WIN32_WINDOWS);
        {
            OSVERSIONINFO other = DefaultOsVersion();
            // Only the platform id differs from the default, which is enough because PlatformId
            // reads nothing else.
            other.dwPlatformId = VER_PLATFORM_WIN32s;
            ScopedOsVersion inner(other);
            EXPECT_EQ(PlatformId(), VER_PLATFORM_WIN32s);
        }
        // The end of the inner scope brings back the outer injection, not the default.
        EXPECT_EQ(PlatformId(), VER_PLATFORM_WIN32_WINDOWS);
    }
    EXPECT_EQ(PlatformId(), VER_PLATFORM_WIN32_NT);
    OSVERSIONINFO v;
    GetVersionEx(&v);
    EXPECT_EQ(v.dwMajorVersion, 5u);
    EXPECT_FALSE(GetVersionEx(nullptr));
}

} // namespace
} // namespace plat
