// Every channel kind against the same expectations: whole messages both
// ways between processes in either role, nothing left behind by a failed
// connect, owner-only objects, harmless double closes, a blocked receive
// released by a shutdown from another thread, short reads from a peer that
// dies, chunk-sized draining that stays in step, one channel per client,
// and one server per name.
#include "search/vel_comm_test_support.h"

#include "platform/kernel/event.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/kernel/object_name.h"
#include "platform/kernel/wait_event_or_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace {

using plat::Event;
using plat::EventReset;
using plat::Timeout;
using plat::WaitResult;

// The seven 4-byte words that Header builds.
constexpr int kHeaderBytes = 28;
constexpr int kPayloadBytes = 70000;
// Has to lie between kChunkSize and kPayloadBytes, because the test of the dying peer expects at
// least one chunk and less than the whole payload.
constexpr int kPartialBytes = 40000;
constexpr std::uint32_t kTestKind = 0x3052;
// The parent passes the channel kind and the child's side through these environment variables;
// ChildEnd reads them.
constexpr const char* kKindVariable = "QVRO_TEST_CHANNEL_KIND";
constexpr const char* kSideVariable = "QVRO_TEST_CHANNEL_SIDE";
constexpr const char* kReadyEvent = "test-peer-ready";
constexpr const char* kSentEvent = "test-peer-sent";

std::vector<unsigned char> Bytes(std::size_t size, unsigned seed)
{
    std::vector<unsigned char> bytes(size);
    // The product alone would repeat every 256 bytes, so the block number is mixed in: with seed
    // 7, byte 0 is 7 but byte 256 is 6. A block that is lost, doubled or swapped therefore shows
    // up in a comparison.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>((i * 131 + seed) ^ (i >> 8));
    return bytes;
}

// A header as seven little-endian words: the kind, the payload length, then
// words that differ from message to message.
std::vector<unsigned char> Header(std::uint32_t kind, std::uint32_t payload, std::uint32_t seed)
{
    // The payload length is the second word, at offset 4, where the readers look for it. The last
    // word has its top bit set, so high bytes are exercised too.
    std::uint32_t words[7] = {kind, payload, seed, seed * 3, seed * 5, seed * 7, 0x80000000u | seed};
    std::vector<unsigned char> bytes;
    for (std::uint32_t word : words)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(word >> shift));
    return bytes;
}

std::uint32_t WordAt(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    // The inverse of Header's byte order. The top byte is widened to unsigned before the shift by
    // 24, which could otherwise reach the sign bit of an int.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16
        | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// Works on its own copy, so the caller can still compare with the original. An inverted answer
// shows that the peer really read the bytes: 0x52 comes back as 0xAD.
std::vector<unsigned char> Inverted(std::vector<unsigned char> bytes)
{
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(~b);
    return bytes;
}

bool SendAll(CVelComm& channel, const std::vector<unsigned char>& bytes)
{
    return channel.Send(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

// The vector's size is the number of bytes asked for, so the caller has to size it first.
bool ReceiveAll(CVelComm& channel, std::vector<unsigned char>& bytes)
{
    return channel.Receive(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

std::filesystem::path PortFile() { return plat::SystemRoot() / "port"; }

// The temporary stream is closed at the end of the statement, so the number is in the file before
// the caller goes on to signal or start the other process.
void WritePort(int port) { std::ofstream(PortFile()) << port; }

int ReadPort()
{
    // Stays 0 when the file is missing or holds no number.
    int port = 0;
    std::ifstream(PortFile()) >> port;
    return port;
}

// The child's end of the channel, in the role the parent asked for: a
// server announces itself through the ready event (and the port file), a
// client connects to the parent's server.
std::unique_ptr<CVelComm> ChildEnd(std::unique_ptr<CVelComm>& listening)
{
    // The listening server goes into the caller's variable rather than a local one, so it lives on
    // beside the channel accepted from it. It stays null on the client side.
    const char* kindText = std::getenv(kKindVariable);
    const char* side = std::getenv(kSideVariable);
    if (!kindText || !side)
        return nullptr;
    auto kind = static_cast<ChannelKind>(std::atoi(kindText));
    if (std::strcmp(side, "server") == 0) {
        listening = MakeListeningServer(kind);
        // The event is only opened here, so the parent must have created it before it started this
        // process.
        Event ready = Event::OpenExisting(kReadyEvent);
        if (!listening || !ready)
            return nullptr;
        // The port has to be in the file before the event is set, since the parent reads it as
        // soon as it wakes.
        WritePort(PortOf(*listening));
        ready.Set();
        return listening->Accept(kChildWait);
    }
    // The parent wrote the port before starting this process, so there is nothing to wait for.
    std::unique_ptr<CVelComm> client = MakeChannel(kind, ReadPort());
    if (!client->InitClient() || !client->Connect("localhost", kChildWait))
        return nullptr;
    return client;
}

// Reads a header and its payload and sends both back inverted, then waits
// for the parent to close first, so that nothing is lost in flight.
int EchoInverted()
{
    // Declared before the channel so that it is destroyed after it.
    std::unique_ptr<CVelComm> listening;
    std::unique_ptr<CVelComm> channel = ChildEnd(listening);
    // Each step that can fail has its own exit code, so the code the parent sees tells how far the
    // child came.
    if (!channel)
        return 2;
    std::vector<unsigned char> header(kHeaderBytes);
    if (!ReceiveAll(*channel, header))
        return 3;
    std::uint32_t size = WordAt(header, 4);
    // Bounds the allocation at 1048576 bytes, so a garbled length ends in code 4 instead of a huge
    // buffer; the test's 70000 is well below.
    if (size > 1u << 20)
        return 4;
    std::vector<unsigned char> payload(size);
    if (!ReceiveAll(*channel, payload))
        return 5;
    // Nothing is sent until the whole request is read. The parent likewise reads only after it has
    // sent everything, so the two never both wait in a send.
    if (!SendAll(*channel, Inverted(header)) || !SendAll(*channel, Inverted(payload)))
        return 6;
    unsigned char end = 0;
    // A count of 0 is the parent's close. A byte arriving here would mean that the stream is out
    // of step.
    return channel->Receive(&end, 1) == 0 ? 0 : 7;
}
// The text is the role name that the tests pass to MeetChild.
ChildRole s_echo {"channel-echo-inverted", EchoInverted};

// Announces a 70000-byte payload, sends part of it, says so and waits to be
// killed.
int SendPartOfAPayload()
{
    std::unique_ptr<CVelComm> listening;
    std::unique_ptr<CVelComm> channel = ChildEnd(listening);
    Event sent = Event::OpenExisting(kSentEvent);
    if (!channel || !sent)
        return 2;
    // The header promises 70000 bytes but only 40000 follow. The seed 1 has to match the one in
    // the parent's comparison.
    if (!SendAll(*channel, Header(kTestKind, kPayloadBytes, 1)) || !SendAll(*channel, Bytes(kPartialBytes, 1)))
        return 3;
    // Set only after Send has taken the whole part, so the parent does not kill a process that is
    // still sending.
    sent.Set();
    // Nobody can set an unnamed event that only this process holds, so this is a plain wait for
    // the kill. Code 4 means that the kill did not come.
    Event::CreateUnnamed(EventReset::Manual, false).Wait(kChildWait);
    return 4;
}
ChildRole s_partial {"channel-send-part", SendPartOfAPayload};

int ThreadCount()
{
    // Linux keeps one entry per thread of the process in this folder.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Receives on a thread: the count, or -1 when the receive did not return
// in time; the channel is then shut down, so that the test fails instead of
// hanging.
int ReceiveWithin(CVelComm& channel, void* buffer, int length)
{
    auto received = std::async(std::launch::async, [&] { return channel.Receive(buffer, length); });
    if (received.wait_for(kChildWait) == std::future_status::ready)
        return received.get();
    // The future's destructor waits for the thread, so without this the return itself would block
    // on the stuck receive.
    channel.Shutdown();
    return -1;
}

std::set<std::string> ObjectFiles()
{
    std::set<std::string> names;
    // With an error code, a folder that does not exist gives an empty set instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(plat::RuntimeFolder(), error))
        names.insert(entry.path().filename().string());
    return names;
}

// Gives each test its channel kind as the parameter, and the means to meet a child process on
// either side of a channel.
class VelCommTest : public KernelTest, public ::testing::WithParamInterface<ChannelKind> {
protected:
    ChannelKind Kind() const { return GetParam(); }

    std::vector<std::string> ChildEnvironment(const char* side) const
    {
        // The kind travels as its decimal number, which ChildEnd turns back with atoi.
        return {std::string(kKindVariable) + "=" + std::to_string(static_cast<int>(Kind())),
                std::string(kSideVariable) + "=" + side};
    }

    // Starts the role in a child on the given side and gives this process's
    // end of the channel, connected to the child's; null on failure.
    std::unique_ptr<CVelComm> MeetChild(const char* role, const char* side, plat::Process& child)
    {
        if (std::strcmp(side, "server") == 0) {
            // Created before the child starts, because the child only opens it and gives up when
            // it is absent.
            Event ready = Event::Create(kReadyEvent, EventReset::Manual, false);
            child = StartChild(role, ChildEnvironment(side));
            // Watching the process as well makes a child that dies early fail the test at once
            // rather than after the full wait.
            if (!child || plat::WaitForEventOrProcess(ready, child, kChildWait) != plat::EventOrProcess::EventSet)
                return nullptr;
            std::unique_ptr<CVelComm> client = MakeChannel(Kind(), ReadPort());
            if (!client->InitClient() || !client->Connect("localhost", kChildWait))
                return nullptr;
            return client;
        }
        // The server stays in the member because the caller gets only the accepted channel. A test
        // that runs several rounds resets it after each one.
        m_listening = MakeListeningServer(Kind());
        if (!m_listening)
            return nullptr;
        // Written before the child starts, since a client child reads the port without waiting for
        // a signal.
        WritePort(PortOf(*m_listening));
        child = StartChild(role, ChildEnvironment(side));
        if (!child)
            return nullptr;
        return m_listening->Accept(kChildWait);
    }

    // This process's server when the child is the client; null while the child is the server.
    std::unique_ptr<CVelComm> m_listening;
};

TEST_P(VelCommTest, AHeaderAndALongPayloadCrossWholeBothWaysBetweenProcesses)
{
    // The child is the server as the search server is, and the client as the
    // reader is; we are the other end each time.
    for (const char* childSide : {"server", "client"}) {
        SCOPED_TRACE(childSide);
        plat::Process child;
        std::unique_ptr<CVelComm> channel = MeetChild("channel-echo-inverted", childSide, child);
        ASSERT_TRUE(channel);
        std::vector<unsigned char> header = Header(kTestKind, kPayloadBytes, 7);
        std::vector<unsigned char> payload = Bytes(kPayloadBytes, 7);
        ASSERT_TRUE(SendAll(*channel, header));
        ASSERT_TRUE(SendAll(*channel, payload));

        std::vector<unsigned char> headerBack(kHeaderBytes);
        std::vector<unsigned char> payloadBack(kPayloadBytes);
        ASSERT_TRUE(ReceiveAll(*channel, headerBack));
        ASSERT_TRUE(ReceiveAll(*channel, payloadBack));
        EXPECT_EQ(headerBack, Inverted(header));
        // Compared as a plain truth value, so a mismatch does not print 70000 bytes.
        EXPECT_TRUE(payloadBack == Inverted(payload)) << "the payload came back altered";

        // The child waits for the end of the stream before it exits, so the close has to come
        // before its exit code is asked for.
        channel->Close();
        EXPECT_EQ(ExitCodeOf(child), 0) << "the child saw our close as the end of the stream";
        m_listening.reset();
    }
}

TEST_P(VelCommTest, ConnectingToAnAbsentServerFailsAtOnceAndLeavesNothingBehind)
{
    // Matters to the socket kind, where a port that somebody listens on would let the connect
    // succeed.
    int port = UnusedTcpPort();
    ASSERT_NE(port, 0);
    // The counts are taken before the client exists and compared while it is still alive, so
    // Connect itself must have released everything, not the destructor.
    int descriptors = OpenDescriptorCount();
    int threads = ThreadCount();
    std::set<std::string> objects = ObjectFiles();

    std::unique_ptr<CVelComm> client = MakeChannel(Kind(), port);
    ASSERT_TRUE(client->InitClient());
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(client->Connect("localhost", CVelComm::kDefaultWait));
    // The absence of a server has to be noticed directly, not by letting the time-out run down.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "it did not wait";
    EXPECT_FALSE(client->LastError().empty());

    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    EXPECT_EQ(ThreadCount(), threads);
    EXPECT_EQ(ObjectFiles(), objects) << "no event, mapping or mutex stays";
    unsigned char byte = 0;
    // After the failed connect the object must still take calls: both directions move nothing and
    // return at once.
    EXPECT_EQ(client->Send(&byte, 1), 0);
    EXPECT_EQ(client->Receive(&byte, 1), 0);
    client->Close();
    client->Close();
}

TEST_P(VelCommTest, EveryNamedObjectIsOwnerOnlyAndKeepsItsName)
{
    // The names are spelled out here, so changing one in the channel code fails this test. The
    // suffix 0 is the number of the first connection. The client mutex is not listed, because it
    // is gone once the connect is over.
    const std::map<ChannelKind, std::vector<std::pair<const char*, std::string>>> expected = {
        {ChannelKind::SharedMemory,
         {{"mapping", "Qvro-shmem-connect"},
          {"event", "Qvro-search-filemap-listen"},
          {"event", "Qvro-search-filemap-connect"},
          {"mapping", "Qvro-search-server-0"},
          {"event", "Qvro-search-filemap-clt2srv-full-0"},
          {"event", "Qvro-search-filemap-clt2srv-empty-0"},
          {"event", "Qvro-search-filemap-srv2clt-full-0"},
          {"event", "Qvro-search-filemap-srv2clt-empty-0"}}},
        {ChannelKind::NamedPipe, {{"pipe", "QvroSrchSrv-Pipe-Srv2Clt"}}},
        {ChannelKind::Socket, {}},
    };
    // The server and both ends stay alive to the end of the test, since their objects vanish when
    // they close.
    std::unique_ptr<CVelComm> listening = MakeListeningServer(Kind());
    ASSERT_TRUE(listening);
    ChannelPair pair = ConnectPair(Kind(), *listening, kChildWait);
    ASSERT_TRUE(pair.client);

    std::set<std::string> present = ObjectFiles();
    for (const auto& [kind, name] : expected.at(Kind()))
        EXPECT_TRUE(present.count(plat::KernelObjectFileName(kind, name))) << kind << " " << name;
    // This covers whatever is in the folder, so an object missing from the table above still has
    // to be owner-only.
    for (const std::string& file : present)
        EXPECT_EQ(ModeOf(plat::RuntimeFolder() / file), 0600) << file;
    EXPECT_EQ(ModeOf(plat::RuntimeFolder()), 0700);
}

TEST_P(VelCommTest, ClosingTwiceIsHarmlessAtEveryStage)
{
    // Port 0 will do for these two objects, as neither of them ever connects.
    std::unique_ptr<CVelComm> untouched = MakeChannel(Kind(), 0);
    untouched->Close();
    untouched->Close();
    std::unique_ptr<CVelComm> prepared = MakeChannel(Kind(), 0);
    ASSERT_TRUE(prepared->InitClient());
    prepared->Close();
    prepared->Close();

    std::unique_ptr<CVelComm> listening = MakeListeningServer(Kind());
    ASSERT_TRUE(listening);
    ChannelPair pair = ConnectPair(Kind(), *listening, kChildWait);
    ASSERT_TRUE(pair.client);
    pair.client->Close();
    pair.client->Close();
    // Shutdown, Send and Receive also have to be harmless after the close.
    pair.client->Shutdown();
    unsigned char byte = 0;
    EXPECT_EQ(pair.client->Send(&byte, 1), 0);
    EXPECT_EQ(pair.client->Receive(&byte, 1), 0);
    // The other end sees the close as the end of the stream.
    EXPECT_EQ(ReceiveWithin(*pair.server, &byte, 1), 0);
    pair.server->Close();
    pair.server->Close();
    listening->Close();
    listening->Close();
    EXPECT_FALSE(listening->Accept(Timeout(0)));
    // Holds only now that both ends and the listening server are closed, as each of them may own
    // objects in the folder.
    EXPECT_TRUE(ObjectFiles().empty());
}

TEST_P(VelCommTest, AShutdownFromAnotherThreadReleasesABlockedReceive)
{
    for (bool clientEnd : {true, false}) {
        SCOPED_TRACE(clientEnd ? "client end" : "server end");
        // A fresh server for each end; the previous one is destroyed with its round, which frees
        // the name for this one.
        std::unique_ptr<CVelComm> listening = MakeListeningServer(Kind());
        ASSERT_TRUE(listening);
        ChannelPair pair = ConnectPair(Kind(), *listening, kChildWait);
        ASSERT_TRUE(pair.client);
        CVelComm& end = clientEnd ? *pair.client : *pair.server;

        std::vector<unsigned char> header(kHeaderBytes);
        auto received = std::async(std::launch::async, [&] { return end.Receive(header.data(), kHeaderBytes); });
        // A receive that has not returned after 300 ms is taken as blocked. Nothing was sent, so
        // only the shutdown can end it.
        EXPECT_EQ(received.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "it blocks";
        end.Shutdown();
        bool released = received.wait_for(kChildWait) == std::future_status::ready;
        if (!released)
            (clientEnd ? pair.server : pair.client)->Close(); // the peer's end frees the thread instead
        ASSERT_TRUE(released);
        // Released with nothing read, so the count is 0 and not an error value.
        EXPECT_EQ(received.get(), 0);
        EXPECT_EQ(end.Send(header.data(), kHeaderBytes), 0) << "a shut-down end moves nothing";
        // A second shutdown and a close after it must do no harm either.
        end.Shutdown();
        end.Close();
    }
}

TEST_P(VelCommTest, APeerThatDiesInTheMiddleOfAPayloadGivesAShortRead)
{
    for (const char* childSide : {"server", "client"}) {
        SCOPED_TRACE(childSide);
        // Created before MeetChild starts the process, which opens the event by name.
        Event sent = Event::Create(kSentEvent, EventReset::Manual, false);
        plat::Process child;
        std::unique_ptr<CVelComm> channel = MeetChild("channel-send-part", childSide, child);
        ASSERT_TRUE(channel);
        std::vector<unsigned char> header(kHeaderBytes);
        // The header is read in full first, so the short read below falls inside the payload.
        ASSERT_TRUE(ReceiveAll(*channel, header));
        ASSERT_EQ(WordAt(header, 4), static_cast<std::uint32_t>(kPayloadBytes));

        std::vector<unsigned char> payload(kPayloadBytes);
        // Runs beside the receive, which cannot return before the peer is gone. The receive must
        // already be draining as well, since a shared-memory child could not finish its 40000
        // bytes otherwise.
        auto killer = std::async(std::launch::async, [&] {
            bool sentPart = plat::WaitForEventOrProcess(sent, child, kChildWait) == plat::EventOrProcess::EventSet;
            child.Terminate();
            return sentPart;
        });
        int count = ReceiveWithin(*channel, payload.data(), kPayloadBytes);
        EXPECT_TRUE(killer.get());
        // The lower bound is one chunk rather than the 40000 bytes sent, so the test does not
        // demand that the last bytes before the kill arrive.
        EXPECT_GE(count, CVelComm::kChunkSize) << "what was sent arrived";
        EXPECT_LT(count, kPayloadBytes);
        // Only the first chunk is compared, because the count above vouches for no more than that.
        EXPECT_TRUE(std::equal(payload.begin(), payload.begin() + CVelComm::kChunkSize, Bytes(kPartialBytes, 1).begin()));
        // A process killed by signal 9 is reported as 137, in the manner of a shell.
        EXPECT_EQ(ExitCodeOf(child), 128 + SIGKILL);
        channel->Close();
        m_listening.reset();
    }
}

TEST_P(VelCommTest, APayloadDrainedInPiecesOfTheChunkSizeLeavesTheStreamInStep)
{
    std::unique_ptr<CVelComm> listening = MakeListeningServer(Kind());
    ASSERT_TRUE(listening);
    ChannelPair pair = ConnectPair(Kind(), *listening, kChildWait);
    ASSERT_TRUE(pair.client);
    std::vector<unsigned char> first = Header(kTestKind, kPayloadBytes, 1);
    // A header of another kind with no payload. If the draining took one byte too many or too few,
    // this one would not compare equal.
    std::vector<unsigned char> second = Header(kTestKind + 1, 0, 2);
    // Shared memory holds one chunk at a time, so the sender runs beside us.
    auto sender = std::async(std::launch::async, [&] {
        return SendAll(*pair.server, first) && SendAll(*pair.server, Bytes(kPayloadBytes, 3))
            && SendAll(*pair.server, second);
    });

    std::vector<unsigned char> header(kHeaderBytes);
    ASSERT_TRUE(ReceiveAll(*pair.client, header));
    EXPECT_EQ(header, first);
    std::vector<unsigned char> piece(CVelComm::kChunkSize);
    for (int left = kPayloadBytes; left > 0; left -= CVelComm::kChunkSize) {
        // The last piece is whatever is left: with chunks of 30000 the sizes would be 30000, 30000
        // and 10000. Asking for a full chunk at the end would swallow the second header.
        int size = std::min(left, CVelComm::kChunkSize);
        ASSERT_EQ(pair.client->Receive(piece.data(), size), size);
    }
    ASSERT_TRUE(ReceiveAll(*pair.client, header));
    EXPECT_EQ(header, second);
    EXPECT_TRUE(sender.get());
}

TEST_P(VelCommTest, ClientsThatConnectTogetherEachGetTheirOwnChannel)
{
    constexpr int kClients = 4;
    std::unique_ptr<CVelComm> listening = MakeListeningServer(Kind());
    ASSERT_TRUE(listening);
    // Read before the accepting thread starts, so the listening object is not used from two
    // threads.
    int port = PortOf(*listening);

    // One thread per accepted client, as the search server runs them.
    auto serve = std::async(std::launch::async, [&] {
        std::vector<std::future<bool>> sessions;
        for (int i = 0; i < kClients; ++i) {
            // Held by a shared pointer that the session's lambda copies, so the channel lives
            // until its own thread has answered.
            std::shared_ptr<CVelComm> channel = listening->Accept(kChildWait);
            if (!channel)
                return false;
            sessions.push_back(std::async(std::launch::async, [channel] {
                std::vector<unsigned char> header(kHeaderBytes);
                return ReceiveAll(*channel, header) && SendAll(*channel, Inverted(header));
            }));
        }
        bool all = true;
        // get stands before the && so that each session is waited for even after one has failed.
        for (auto& session : sessions)
            all = session.get() && all;
        return all;
    });
    std::vector<std::future<bool>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::async(std::launch::async, [this, port, i] {
            std::unique_ptr<CVelComm> client = MakeChannel(Kind(), port);
            // Seeds 100 to 103 make the headers differ, so an answer that reached the wrong client
            // would not match.
            std::vector<unsigned char> header = Header(kTestKind, 0, static_cast<std::uint32_t>(100 + i));
            std::vector<unsigned char> answer(kHeaderBytes);
            return client->InitClient() && client->Connect("localhost", kChildWait) && SendAll(*client, header)
                && ReceiveAll(*client, answer) && answer == Inverted(header);
        }));
    }
    // The clients are collected before the server's result; each thread's waits are bounded by
    // kChildWait when it connects.
    for (int i = 0; i < kClients; ++i)
        EXPECT_TRUE(clients[i].get()) << "client " << i;
    EXPECT_TRUE(serve.get());
}

TEST_P(VelCommTest, OneServerListensAtATime)
{
    std::unique_ptr<CVelComm> first = MakeListeningServer(Kind());
    ASSERT_TRUE(first);
    // Given the first server's port so that the socket kind collides as well, just as the other
    // kinds do by name.
    std::unique_ptr<CVelComm> second = MakeChannel(Kind(), PortOf(*first));
    EXPECT_FALSE(second->Listen(4));
    EXPECT_FALSE(second->LastError().empty());
    ChannelPair pair = ConnectPair(Kind(), *first, kChildWait);
    EXPECT_TRUE(pair.client) << "the failed second server left the first one working";

    // Taken while the server still listens, since Port() can ask the system for the real number
    // only then.
    int port = PortOf(*first);
    // Both ends are dropped before the server closes, so nothing of the old connection is still
    // held when the next one listens.
    pair = {};
    first->Close();
    std::unique_ptr<CVelComm> again = MakeChannel(Kind(), port);
    // For the socket kind this binds the same port right after a connection on it, which
    // SO_REUSEADDR allows.
    EXPECT_TRUE(again->Listen(4)) << again->LastError();
}

// The last argument names each instance after its kind. GoogleTest needs these names to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllKinds, VelCommTest,
    ::testing::Values(ChannelKind::SharedMemory, ChannelKind::NamedPipe, ChannelKind::Socket),
    [](const ::testing::TestParamInfo<ChannelKind>& info) { return std::string(ChannelKindName(info.param)); });

} // namespace
