// TCP names: a dotted address is taken as it stands, any other name is
// resolved, and a text of digits and dots that is no address fails without
// a look-up.
#include "search/vel_comm_socket.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

TEST(SocketChannel, DottedAddressesAreTakenAsTheyStandAndNamesAreResolved)
{
    struct Case {
        const char* name;
        bool connects;
    };
    const Case cases[] = {
        {"127.0.0.1", true},
        {"localhost", true},
        {"127.0.0.256", false},
        {"1.2.3.4.5", false},
        {"", false},
    };
    CVelCommSocket server(0);
    ASSERT_TRUE(server.Listen(4));
    for (const Case& c : cases) {
        CVelCommSocket client(server.Port());
        ASSERT_TRUE(client.InitClient());
        auto accepted = std::async(std::launch::async, [&] { return server.Accept(plat::Timeout(c.connects ? 10000 : 50)); });
        EXPECT_EQ(client.Connect(c.name, plat::Timeout(10000)), c.connects) << c.name;
        EXPECT_EQ(accepted.get() != nullptr, c.connects) << c.name;
    }
}

} // namespace
