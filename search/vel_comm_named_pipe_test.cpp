// The local pipe reaches only a server on this machine: names of this
// machine connect, any other name fails without touching anything, even
// while a server listens.
#include "search/vel_comm_named_pipe.h"

#include "platform/kernel/kernel_test_support.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

class NamedPipeChannelTest : public KernelTest {};

TEST_F(NamedPipeChannelTest, OnlyNamesOfThisMachineReachTheServer)
{
    struct Case {
        std::string name;
        bool connects;
        const char* error; // the start of LastError() after a failure
    };
    const Case cases[] = {
        {".", true, ""},
        {"localhost", true, ""},
        {"127.0.0.1", true, ""},
        {"other-machine", false, "Fail to create named pipe (i \\\\other-machine\\pipe\\QvroSrchSrv-Pipe-Srv2Clt)"},
        {"10.1.2.3", false, "Fail to create named pipe (i \\\\10.1.2.3\\pipe\\"},
        {"", false, "Fail to create named pipe (i: not a host name)"},
        {"..\\..\\x", false, "Fail to create named pipe (i: not a host name)"},
        {"a/b", false, "Fail to create named pipe (i: not a host name)"},
    };
    CVelCommNamedPipe server;
    ASSERT_TRUE(server.Listen(4));
    for (const Case& c : cases) {
        CVelCommNamedPipe client;
        ASSERT_TRUE(client.InitClient());
        int descriptors = OpenDescriptorCount();
        auto accepted = std::async(std::launch::async, [&] { return server.Accept(plat::Timeout(c.connects ? 10000 : 50)); });
        EXPECT_EQ(client.Connect(c.name, kChildWait), c.connects) << c.name;
        EXPECT_EQ(accepted.get() != nullptr, c.connects) << c.name;
        if (!c.connects) {
            EXPECT_EQ(client.LastError().rfind(c.error, 0), 0u) << client.LastError();
            EXPECT_EQ(OpenDescriptorCount(), descriptors) << c.name;
        }
    }
}

} // namespace
