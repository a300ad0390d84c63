/*
 * Tests pipes within one process and against child processes. StartChild launches a child by the
 * name that a ChildRole object ties to a function here, and the parent checks that function's
 * return value as the exit code. Every pipe uses the one name kPipe, so one listener has to go
 * before the next can be created. What a child opens or connects to, an event or a listener, the
 * parent makes before the start.
 */
#include "platform/kernel/pipe_connection.h"
#include "platform/kernel/pipe_listener.h"

#include "platform/kernel/event.h"
#include "platform/kernel/kernel_test_support.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <thread>

namespace {

using plat::Event;
using plat::PipeConnection;
using plat::PipeListener;
using plat::Timeout;
using plat::WaitResult;

constexpr const char* kPipe = "QvroSrchSrv-Pipe";
constexpr std::size_t kHeader = 28;
constexpr std::size_t kPayload = 70000;

// Fills a repeatable pattern that depends on the seed: the third byte is 63 >> 3 = 7 for seed 1
// and 64 >> 3 = 8 for seed 2. It repeats only after 2048 bytes, so a single byte lost on the way
// shifts the rest and shows up in a comparison.
std::vector<unsigned char> Bytes(std::size_t size, unsigned seed)
{
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i * 31 + seed) >> 3);
    return bytes;
}

// Connects, reads a header whose first word is the payload size and the
// payload, and sends both back with every byte inverted.
int EchoInverted()
{
    PipeConnection connection = PipeConnection::Connect(kPipe);
    if (!connection)
        return 2;
    unsigned char header[kHeader];
    if (connection.Read(header, kHeader, kChildWait) != kHeader)
        return 3;
    std::uint32_t size = 0;
    std::memcpy(&size, header, 4);
    if (size > 1 << 20)
        return 4;
    std::vector<unsigned char> payload(size);
    if (connection.Read(payload.data(), size, kChildWait) != size)
        return 5;
    for (unsigned char& b : header)
        b = static_cast<unsigned char>(~b);
    for (unsigned char& b : payload)
        b = static_cast<unsigned char>(~b);
    if (connection.Write(header, kHeader, kChildWait) != kHeader
        || connection.Write(payload.data(), size, kChildWait) != size)
        return 6;
    // Wait for the parent to close first, so that nothing is lost in flight.
    unsigned char end;
    return connection.Read(&end, 1, kChildWait) == 0 ? 0 : 7;
}
ChildRole s_echo {"pipe-echo-inverted", EchoInverted};

// Listens, tells the parent and waits to be killed, leaving its socket file.
int ListenUntilKilled()
{
    PipeListener listener = PipeListener::Create(kPipe);
    Event held = Event::OpenExisting("held");
    if (!listener || !held)
        return 2;
    // Set only once the socket listens, so that a parent woken by it finds a live listener.
    held.Set();
    // Nobody else can reach this unnamed event, so the wait ends only by its time-out, or with the
    // process.
    Event::CreateUnnamed(plat::EventReset::Manual, false).Wait(kChildWait);
    return 3;
}
ChildRole s_listen {"pipe-listen-until-killed", ListenUntilKilled};

class PipeTest : public KernelTest {
protected:
    // A connected pair in this process.
    void Connect(PipeListener& listener, PipeConnection& client, PipeConnection& server)
    {
        // One thread is enough: the kernel queues the client on the listening socket, so Connect
        // returns before Accept is called. The objects come back through references because
        // ASSERT_TRUE needs a function returning void.
        listener = PipeListener::Create(kPipe);
        ASSERT_TRUE(listener) << listener.Error();
        client = PipeConnection::Connect(kPipe);
        ASSERT_TRUE(client) << client.Error();
        server = listener.Accept(kChildWait);
        ASSERT_TRUE(server) << server.Error();
    }
};

TEST_F(PipeTest, ConnectingWhenNobodyListensFailsAtOnce)
{
    auto start = std::chrono::steady_clock::now();
    PipeConnection connection = PipeConnection::Connect(kPipe);
    EXPECT_FALSE(connection);
    EXPECT_EQ(connection.Error(), ENOENT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, plat::kPipeConnectWait / 4);
}

TEST_F(PipeTest, ASocketLeftByADeadListenerRefusesAtOnceAndIsReplaced)
{
    Event held = Event::Create("held", plat::EventReset::Manual, false);
    plat::Process server = StartChild("pipe-listen-until-killed");
    ASSERT_TRUE(server);
    ASSERT_EQ(held.Wait(kChildWait), WaitResult::Signaled);
    EXPECT_EQ(PipeListener::Create(kPipe).Error(), EADDRINUSE) << "it still listens";
    // SIGKILL runs no destructor in the child, so the socket file stays behind. The wait that
    // follows matters too: the kernel closes the listening socket only as the process ends.
    server.Terminate();
    ASSERT_EQ(server.Wait(kChildWait), WaitResult::Signaled);

    auto start = std::chrono::steady_clock::now();
    PipeConnection refused = PipeConnection::Connect(kPipe);
    // The file exists but nobody listens on it, hence ECONNREFUSED and not the ENOENT of a missing
    // file.
    EXPECT_EQ(refused.Error(), ECONNREFUSED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, plat::kPipeConnectWait / 4);

    PipeListener listener = PipeListener::Create(kPipe);
    ASSERT_TRUE(listener) << listener.Error();
    PipeConnection client = PipeConnection::Connect(kPipe);
    EXPECT_TRUE(client);
    EXPECT_TRUE(listener.Accept(kChildWait));
}

TEST_F(PipeTest, OneListenerPerNameWithAPrivateSocketRemovedOnClose)
{
    PipeListener listener = PipeListener::Create(kPipe);
    ASSERT_TRUE(listener);
    std::filesystem::path socket = plat::RuntimeFolder() / "pipe.QvroSrchSrv-Pipe";
    EXPECT_EQ(ModeOf(socket), 0600u);
    EXPECT_EQ(PipeListener::Create(kPipe).Error(), EADDRINUSE);

    PipeConnection early = PipeConnection::Connect(kPipe);
    listener.Close();
    listener.Close();
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_EQ(PipeConnection::Connect(kPipe).Error(), ENOENT);
    // Shows that Close gave back the name as well as removing the file.
    EXPECT_TRUE(PipeListener::Create(kPipe));
}

TEST_F(PipeTest, AHeaderAndALargePayloadCrossWholeBetweenProcesses)
{
    PipeListener listener = PipeListener::Create(kPipe);
    plat::Process child = StartChild("pipe-echo-inverted");
    ASSERT_TRUE(child);
    PipeConnection connection = listener.Accept(kChildWait);
    ASSERT_TRUE(connection) << connection.Error();

    std::vector<unsigned char> header = Bytes(kHeader, 1);
    std::uint32_t size = kPayload;
    std::memcpy(header.data(), &size, 4);
    std::vector<unsigned char> payload = Bytes(kPayload, 2);
    ASSERT_EQ(connection.Write(header.data(), kHeader, kChildWait), kHeader);
    // The child reads the whole payload before it answers, so the two sides never both block in a
    // write.
    ASSERT_EQ(connection.Write(payload.data(), kPayload, kChildWait), kPayload);

    std::vector<unsigned char> back(kHeader + kPayload);
    ASSERT_EQ(connection.Read(back.data(), kHeader, kChildWait), kHeader);
    ASSERT_EQ(connection.Read(back.data() + kHeader, kPayload, kChildWait), kPayload);
    std::size_t wrong = 0;
    // The operator ~ works on int: ~0x04 is -5, and only the cast makes it 0xFB, the byte the
    // child would send.
    for (std::size_t i = 0; i < kHeader; ++i)
        wrong += back[i] != static_cast<unsigned char>(~header[i]);
    for (std::size_t i = 0; i < kPayload; ++i)
        wrong += back[kHeader + i] != static_cast<unsigned char>(~payload[i]);
    EXPECT_EQ(wrong, 0u);
    // Has to come before the exit code is asked for: the child's last read waits for this end.
    connection.Close();
    EXPECT_EQ(ExitCodeOf(child), 0);
}

TEST_F(PipeTest, AReadEndsAtItsTimeOutWithTheCountReached)
{
    PipeListener listener;
    PipeConnection client, server;
    Connect(listener, client, server);
    unsigned char header[kHeader] = {};
    ASSERT_EQ(client.Write(header, 10, kChildWait), 10u);
    auto start = std::chrono::steady_clock::now();
    // Ten of the 28 bytes are there, so the read waits for the rest until its time-out and then
    // reports 10.
    EXPECT_EQ(server.Read(header, kHeader, Timeout(100)), 10u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, Timeout(100));

    EXPECT_EQ(listener.Accept(Timeout(20)).Error(), ETIMEDOUT);
}

TEST_F(PipeTest, APeerThatWentAwayGivesShortCountsAndNoSignal)
{
    PipeListener listener;
    PipeConnection client, server;
    Connect(listener, client, server);
    ASSERT_EQ(server.Write("abc", 3, kChildWait), 3u);
    server.Close();

    char buffer[8];
    EXPECT_EQ(client.Read(buffer, sizeof buffer, kChildWait), 3u) << "what was sent, then the end";
    std::vector<unsigned char> large(1 << 20);
    // A write to a closed socket raises SIGPIPE by default, which would end the test program here;
    // a short count shows that no such signal came.
    EXPECT_LT(client.Write(large.data(), large.size(), kChildWait), large.size());
}

TEST_F(PipeTest, ShutdownReleasesAReaderBlockedInAnotherThread)
{
    PipeListener listener;
    PipeConnection client, server;
    Connect(listener, client, server);

    std::promise<std::size_t> result;
    std::thread receiver([&] {
        char header[kHeader];
        result.set_value(client.Read(header, kHeader, plat::kInfinite));
    });
    std::this_thread::sleep_for(Timeout(30));
    client.Shutdown();
    auto outcome = result.get_future();
    // The wait is bounded because the read has no time-out of its own: a Shutdown that failed to
    // wake it would otherwise hang the test.
    bool released = outcome.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!released)
        server.Close(); // ends the read another way, so that the join below returns
    // Joined before the assertion, since leaving the test with a joinable std::thread calls
    // std::terminate.
    receiver.join();
    ASSERT_TRUE(released);
    EXPECT_EQ(outcome.get(), 0u);

    char byte;
    EXPECT_EQ(server.Read(&byte, 1, kChildWait), 0u) << "the peer sees the end";
    client.Shutdown();
    client.Close();
    client.Close();
}

TEST_F(PipeTest, ARootTooDeepForASocketAddressStillWorks)
{
    std::filesystem::path deep = Root();
    // Each round adds 19 characters with the separator: a root of 60 ends at 155 after five
    // rounds.
    while (deep.string().size() < 150)
        deep /= "a-long-folder-name";
    plat::SetSystemRoot(deep);
    // The path field of a Unix-domain address holds 108 bytes on Linux, so the full path does not
    // fit into one as it is.
    ASSERT_GT((plat::RuntimeFolder() / "pipe.QvroSrchSrv-Pipe").string().size(), 108u);

    PipeListener listener;
    PipeConnection client, server;
    Connect(listener, client, server);
    EXPECT_EQ(client.Write("x", 1, kChildWait), 1u);
    char byte = 0;
    EXPECT_EQ(server.Read(&byte, 1, kChildWait), 1u);
    EXPECT_EQ(byte, 'x');
    EXPECT_TRUE(std::filesystem::exists(plat::RuntimeFolder() / "pipe.QvroSrchSrv-Pipe"));
}

} // namespace
