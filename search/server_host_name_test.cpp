/*
 * Puts one table of names through both host name functions, so that each row fixes the syntax
 * verdict and the local verdict together.
 */
#include "search/server_host_name.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

namespace {

std::string ThisHost()
{
    char name[HOST_NAME_MAX + 1] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

TEST(ServerHostName, OnlyPlainHostNamesPassAndOnlyThisMachineIsLocal)
{
    struct Case {
        std::string name;
        bool hostName;
        bool local;
    };
    // Read at run time, because two of the local rows depend on the machine that runs the test.
    const std::string host = ThisHost();
    ASSERT_FALSE(host.empty());
    // The rows of 255 and 256 characters sit on either side of the length limit. The explicit
    // length 10 keeps the zero byte and the four letters after it, which a plain literal would
    // lose.
    const Case cases[] = {
        {".", true, true},
        {"localhost", true, true},
        {"LocalHost", true, true},
        {"127.0.0.1", true, true},
        {"127.1.2.3", true, true},
        {host, true, true},
        {host.substr(0, host.find('.')), true, true},
        {"qvro-server.example.org", true, false},
        {"10.0.0.1", true, false},
        {"128.0.0.1", true, false},
        {std::string(255, 'a'), true, false},
        {std::string(256, 'a'), false, false},
        {"", false, false},
        {"a/b", false, false},
        {"..\\x", false, false},
        {"host name", false, false},
        {"host\\pipe", false, false},
        {std::string("local\0host", 10), false, false},
        {"h\xc3\xa9", false, false},
        {"x_y", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsServerHostName(c.name), c.hostName) << c.name;
        EXPECT_EQ(IsLocalHostName(c.name), c.local) << c.name;
    }
}

} // namespace
