// The shared-memory rendezvous: its failure text when no server listens, a
// client that gave up leaves the next one unharmed, and the client mutex,
// which lives only during a connect, is owner-only like the rest.
#include "search/vel_comm_test_support.h"

#include "platform/kernel/event.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/kernel/object_name.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using plat::Timeout;

class SharedMemoryChannelTest : public KernelTest {};

TEST_F(SharedMemoryChannelTest, WithoutAServerConnectFailsWithTheListenEventText)
{
    CVelCommSharedMemory client;
    ASSERT_TRUE(client.InitClient());
    EXPECT_FALSE(client.Connect("", Timeout(5000)));
    EXPECT_EQ(client.LastError(), "Can not create the event Qvro-search-filemap-listen");
}

TEST_F(SharedMemoryChannelTest, AClientThatGaveUpLeavesTheNextOneUnharmed)
{
    CVelCommSharedMemory server;
    ASSERT_TRUE(server.Listen(1));
    // Nobody accepts in time.
    CVelCommSharedMemory gaveUp;
    ASSERT_TRUE(gaveUp.InitClient());
    EXPECT_FALSE(gaveUp.Connect("", Timeout(100)));
    EXPECT_EQ(gaveUp.LastError(), "Fail to wait the object - 2");
    EXPECT_FALSE(plat::Event::OpenExisting(CVelCommSharedMemory::kListenEvent).IsSet()) << "the call was taken back";
    EXPECT_FALSE(server.Accept(Timeout(100)));
    // A server that answered too late leaves its connect event set.
    plat::Event::OpenExisting(CVelCommSharedMemory::kConnectEvent).Set();

    auto accepted = std::async(std::launch::async, [&] { return server.Accept(kChildWait); });
    CVelCommSharedMemory next;
    ASSERT_TRUE(next.InitClient());
    ASSERT_TRUE(next.Connect("", kChildWait)) << next.LastError();
    std::unique_ptr<CVelComm> channel = accepted.get();
    ASSERT_TRUE(channel);
    int word = 0x12345678;
    int back = 0;
    ASSERT_EQ(next.Send(&word, 4), 4);
    ASSERT_EQ(channel->Receive(&back, 4), 4);
    EXPECT_EQ(back, word);
}

TEST_F(SharedMemoryChannelTest, TheClientMutexIsOwnerOnly)
{
    CVelCommSharedMemory server;
    ASSERT_TRUE(server.Listen(1));
    CVelCommSharedMemory client;
    ASSERT_TRUE(client.InitClient());
    auto connected = std::async(std::launch::async, [&] { return client.Connect("", kChildWait); });
    std::filesystem::path mutex = plat::RuntimeFolder()
        / plat::KernelObjectFileName("mutex", CVelCommSharedMemory::kClientMutex);
    plat::Deadline deadline(kChildWait);
    while (!std::filesystem::exists(mutex) && !deadline.HasPassed())
        std::this_thread::sleep_for(Timeout(1));
    EXPECT_EQ(ModeOf(mutex), 0600);
    std::unique_ptr<CVelComm> channel = server.Accept(kChildWait);
    EXPECT_TRUE(channel);
    EXPECT_TRUE(connected.get());
    EXPECT_FALSE(std::filesystem::exists(mutex)) << "the mutex lives only during the connect";
}

} // namespace
