// The faults the server commits when told to, and what it does with clients
// that break the protocol: each breaks only its own connection, and the
// server serves the next client as before.
#include "tools/qvroserver/qvro_server.h"

#include "tools/fixtures/byte_mutator.h"
#include "tools/qvroserver/server_test_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

// Gives 0 when the plan has no text page; the tests that use it rely on the test collection having
// one.
uint32_t FirstTextPage()
{
    for (const PlannedPage& page : TestCollection().Plan().pages)
        if (page.kind == PageKind::Text)
            return page.pageNumber;
    return 0;
}

class ServerFaultsTest : public ServerTest {
protected:
    // A good client still gets its page after whatever came before.
    void ExpectStillServing()
    {
        // Goes over all channel kinds, so the running server must have been started with all of
        // them.
        for (ChannelKind kind : AllChannelKinds()) {
            std::unique_ptr<TestClient> client = LoggedOnClient(kind);
            std::optional<ReceivedReply> reply =
                client->Request(EncodePageRequest(static_cast<int32_t>(FirstTextPage()), kFetchThisPage));
            ASSERT_TRUE(reply) << ChannelKindName(kind);
            EXPECT_EQ(reply->header.p1, StatusSuccess) << ChannelKindName(kind);
        }
    }
};

// Expects the extra messages in a fixed order, garbage headers before the test message, and then
// the real reply unharmed.
TEST_F(ServerFaultsTest, ATestMessageOrGarbageHeadersComeBeforeEveryReply)
{
    struct Case {
        const char* name;
        ServerFaults faults;
        std::vector<int32_t> before; // kinds that come first
    };
    ServerFaults testMessage, garbage, both;
    testMessage.testMessageBytes = kFaultTestMessageBytes;
    garbage.garbageHeaders = 3;
    both.testMessageBytes = kFaultTestMessageBytes;
    both.garbageHeaders = 1;
    for (const Case& c : std::vector<Case> {
             { "test message", testMessage, { MsgTest } },
             { "garbage headers", garbage, { kGarbageHeaderKind, kGarbageHeaderKind, kGarbageHeaderKind } },
             { "both", both, { kGarbageHeaderKind, MsgTest } } }) {
        SCOPED_TRACE(c.name);
        // The faults are handed over at the start, so each case runs a server of its own and stops
        // it at the end.
        ASSERT_TRUE(StartServer(c.faults));
        for (ChannelKind kind : AllChannelKinds()) {
            SCOPED_TRACE(ChannelKindName(kind));
            std::unique_ptr<TestClient> client = LoggedOnClient(kind);
            // The frequency-table exchange is left alone.
            std::optional<ReceivedReply> version = client->Request({ { MsgFreqVersion }, {} });
            ASSERT_TRUE(version);
            EXPECT_EQ(version->header.type, MsgFreqVersionResult);
            // A second round shows that the extra messages come before each reply and not just
            // before the first.
            for (int round = 0; round < 2; ++round) {
                ASSERT_TRUE(client->Send(EncodeDictionaryRequest(u'學')));
                // This kind is a message kind and hides the channel kind of the outer loop.
                for (int32_t kind : c.before) {
                    std::optional<ReceivedReply> first = client->Read();
                    ASSERT_TRUE(first);
                    EXPECT_EQ(first->header.type, kind);
                    if (kind == MsgTest) {
                        EXPECT_EQ(first->header.p1, static_cast<int32_t>(kFaultTestMessageBytes));
                        size_t total = 0;
                        // The test message may arrive in several pieces, so its length is checked
                        // as their sum.
                        for (const Piece& piece : first->pieces)
                            total += piece.size();
                        EXPECT_EQ(total, kFaultTestMessageBytes);
                    }
                }
                std::optional<ReceivedReply> reply = client->Read();
                ASSERT_TRUE(reply);
                EXPECT_EQ(reply->header.type, MsgDictionaryResult);
                EXPECT_EQ(reply->header.p1, StatusSuccess);
                EXPECT_EQ(reply->pieces.size(), 1u);
            }
        }
        m_server->Stop();
    }
}

// Covers two ways a reply can fail to arrive: one that ends in the middle of its payload, and
// requests that are taken without an answer. In both the client must see the channel end.
TEST_F(ServerFaultsTest, DropsAReplyHalfwayOrStallsOnRequest)
{
    ServerFaults drop, stall;
    drop.dropMidPayload = true;
    stall.stall = true;
    ASSERT_TRUE(StartServer(drop));
    for (ChannelKind kind : AllChannelKinds()) {
        std::unique_ptr<TestClient> client = LoggedOnClient(kind);
        SCOPED_TRACE(ChannelKindName(kind));
        // A search whose reply has two blocks: the first comes whole, the
        // second never.
        ASSERT_TRUE(client->Send(EncodeSearchRequest({ kSearchFullText2, u"*學*", u"", {}, 0, 10 }).value()));
        ChannelHeader header;
        // The reply is read by hand, header first and then piece by piece, because it never
        // becomes complete and the test has to see where it breaks off.
        ASSERT_TRUE(ReceiveHeader(client->Channel(), header));
        EXPECT_EQ(header.type, MsgSearchResult);
        // The header alone tells the sizes of the blocks that should follow, so the buffers can be
        // made before any payload is read.
        PayloadPlan plan = PlanReplyPayload(header);
        ASSERT_EQ(plan.pieces.size(), 2u);
        Bytes first(plan.pieces[0]), second(plan.pieces[1]);
        EXPECT_EQ(client->Channel().Receive(first.data(), static_cast<int>(first.size())), static_cast<int>(first.size()));
        // A count below the requested size means that the channel ended before the block was
        // complete.
        EXPECT_LT(client->Channel().Receive(second.data(), static_cast<int>(second.size())), static_cast<int>(second.size()));
    }
    // The server has to notice the broken connections by itself and let them go before it is
    // stopped.
    EXPECT_TRUE(NoClientsWithin(plat::Timeout(5000)));
    m_server->Stop();

    ASSERT_TRUE(StartServer(stall));
    for (ChannelKind kind : AllChannelKinds()) {
        std::unique_ptr<TestClient> client = LoggedOnClient(kind);
        // Two requests that would normally be answered, then a close. The close lets the server
        // end the channel, so the read below finishes instead of waiting for a reply.
        ASSERT_TRUE(client->Send(EncodePageRequest(static_cast<int32_t>(FirstTextPage()), kFetchThisPage)));
        ASSERT_TRUE(client->Send(EncodeDictionaryRequest(u'學')));
        ASSERT_TRUE(client->Send({ { MsgClose }, {} }));
        // The server read all three and answered none: the channel just ends.
        ChannelHeader header;
        EXPECT_FALSE(ReceiveHeader(client->Channel(), header)) << ChannelKindName(kind);
    }
    // A stalled client does not keep the server from stopping.
    std::unique_ptr<TestClient> waiting = LoggedOnClient(ChannelKind::SharedMemory);
    // No close follows this request, so the connection is still open when Stop is called and Stop
    // itself has to end it.
    ASSERT_TRUE(waiting->Send(EncodeDictionaryRequest(u'學')));
    m_server->Stop();
    ChannelHeader header;
    EXPECT_FALSE(ReceiveHeader(waiting->Channel(), header));
}

TEST_F(ServerFaultsTest, RefusesLogonsAndMarksPagesMissingOrElsewhere)
{
    // Neighbouring pages of the plan: the next page after the missing one is the one on the other
    // disc, which the steps below depend on.
    uint32_t missing = TestCollection().Plan().pages[3].pageNumber;
    uint32_t elsewhere = TestCollection().Plan().pages[4].pageNumber;
    ServerFaults refuse, pages;
    refuse.refuseLogon = true;
    pages.missingPages = { missing };
    pages.otherDiscPages = { { elsewhere, 12 } };

    ASSERT_TRUE(StartServer(refuse));
    // The credentials are those of a real test account, so the refusal comes from the fault and
    // not from a wrong password.
    AccountPassword reader = TestAccount("reader");
    for (ChannelKind kind : AllChannelKinds()) {
        TestClient client;
        ASSERT_TRUE(client.Connect(kind, m_server->Port()));
        EXPECT_EQ(client.Logon(reader.user, reader.password), StatusLogonRefused) << ChannelKindName(kind);
    }
    m_server->Stop();

    ASSERT_TRUE(StartServer(pages));
    for (ChannelKind kind : AllChannelKinds()) {
        SCOPED_TRACE(ChannelKindName(kind));
        std::unique_ptr<TestClient> client = LoggedOnClient(kind);
        std::optional<ReceivedReply> gone = client->Request(EncodePageRequest(static_cast<int32_t>(missing), kFetchThisPage));
        ASSERT_TRUE(gone);
        EXPECT_EQ(gone->header.p1, StatusPageMissing);
        EXPECT_TRUE(gone->pieces.empty());
        // Asks for the page after the missing one. A missing page can still be the start of a
        // step, and the fault is applied to the page that the step reaches: the reply names disc
        // 12 and carries no payload.
        std::optional<ReceivedReply> disc =
            client->Request(EncodePageRequest(static_cast<int32_t>(missing), kFetchNextPage | kFetchTextForm));
        ASSERT_TRUE(disc);
        EXPECT_EQ(disc->header.p1, StatusPageOnOtherDisc);
        EXPECT_EQ(disc->header.p2, 12);
        EXPECT_TRUE(disc->pieces.empty());
        // The step from the page on the other disc reaches a page without a fault, so neither
        // fault spreads to its neighbours.
        std::optional<ReceivedReply> fine =
            client->Request(EncodePageRequest(static_cast<int32_t>(elsewhere), kFetchNextPage));
        ASSERT_TRUE(fine);
        EXPECT_EQ(fine->header.p1, StatusSuccess);
    }
}

// Raw bytes on a channel: a header of seven little-endian words.
Bytes HeaderBytes(const ChannelHeader& header)
{
    // Returned as a vector so that a header can stand beside payload pieces in one list of sends
    // and be appended to a byte stream.
    std::array<uint8_t, kChannelHeaderBytes> bytes = EncodeChannelHeader(header);
    return Bytes(bytes.begin(), bytes.end());
}

// Sends malformed or misplaced messages over each channel kind. The offending client must get no
// reply and lose its channel, and after each case new clients must still be served.
TEST_F(ServerFaultsTest, AClientThatBreaksTheProtocolLosesItsChannelOnly)
{
    ASSERT_TRUE(StartServer());
    // Each piece goes with a Send of its own, as shared memory needs.
    WireMessage logon = EncodeLogonRequest({ u"reader", u"127.0.0.1" }).value();
    // Fills the whole identity with letters, so that no zero ends a string within it.
    Bytes unterminated(kLogonIdentityBytes, 'A');
    struct Case {
        const char* name;
        // True for cases that test what follows a logon; the others break the logon itself or come
        // before it.
        bool logOnFirst;
        std::vector<Bytes> sends;
    };
    // The names are more than labels: those containing "cut off" choose the branch below in which
    // the client closes first. The sizes range from a negative count to 1 << 30 units, which the
    // server must turn down from the header, as no payload follows.
    for (const Case& c : std::vector<Case> {
             { "a page request before the logon", false, { HeaderBytes({ MsgPage, 1, 1 }) } },
             { "a logon of the wrong identity length", false, { HeaderBytes({ MsgLogon, 63, 1 }) } },
             { "an identity without terminators", false, { HeaderBytes({ MsgLogon, 64, 1 }), unterminated } },
             { "a logon cut off before the response", false, { HeaderBytes(logon.header), logon.pieces[0] } },
             { "a kind nobody knows", true, { HeaderBytes({ 0x4444, 1, 2, 3, 4, 5, 6 }) } },
             { "a second logon response", true, { HeaderBytes({ MsgResponse, 1, 2, 3, 4 }) } },
             { "a search of a billion units", true, { HeaderBytes({ MsgSearch, 1, 0, 1 << 30, 0, 0, 10 }) } },
             { "a search of negative sizes", true, { HeaderBytes({ MsgSearch, 2, -1, 3, 0, -5, 10 }) } },
             { "a search cut off in its payload", true, { HeaderBytes({ MsgSearch, 4, 5, 0, 0, 0, 10 }), Bytes(3, 0x41) } } }) {
        for (ChannelKind kind : AllChannelKinds()) {
            SCOPED_TRACE(std::string(c.name) + " over " + ChannelKindName(kind));
            TestClient client;
            ASSERT_TRUE(client.Connect(kind, m_server->Port()));
            if (c.logOnFirst) {
                ASSERT_TRUE(client.LogonAs());
            }
            for (const Bytes& bytes : c.sends)
                ASSERT_EQ(client.Channel().Send(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
            // A message that is cut off leaves the server waiting for the rest, so the client must
            // close; waiting for the server to end the channel would leave both sides waiting.
            if (std::string(c.name).find("cut off") != std::string::npos) {
                client.Channel().Close(); // the client goes away in the middle
            } else {
                ChannelHeader header;
                // Failing to read a header shows both that no reply came and that the channel has
                // ended.
                EXPECT_FALSE(ReceiveHeader(client.Channel(), header)) << "the server lets the client go";
            }
        }
        // Waits until the server has dropped the clients of all channel kinds, so that a leftover
        // connection is noticed before new clients log on.
        EXPECT_TRUE(NoClientsWithin(plat::Timeout(5000)));
        ExpectStillServing();
    }
}

// Sends 200 damaged request streams, each on a connection of its own, and then checks that the
// server has let them all go and still answers a valid request.
TEST_F(ServerFaultsTest, ServerRequestFuzzSmoke)
{
    ASSERT_TRUE(StartServer({}, { ChannelKind::NamedPipe }));
    // A valid stream of every request after the logon.
    Bytes stream;
    std::vector<WireMessage> requests = {
        { { MsgFreqVersion }, {} },
        EncodeSearchRequest({ kSearchFullText2 | kSearchBookName, u"*子*+*不亦*", u"*論語*", { 1, 5 }, 1, 10 }).value(),
        EncodeResultPageRequest(2, 3),
        EncodePageRequest(static_cast<int32_t>(FirstTextPage()), kFetchThisPage | kFetchTextForm),
        EncodePageRequest(123, kFetchNextHit),
        EncodeStepRequest(static_cast<int32_t>(FirstTextPage()), 2),
        EncodeSearchRequest({ kSearchAuthor, u"*朱*", u"", {}, 0, 15 }).value(),
        EncodeDictionaryRequest(u'樂'),
    };
    for (const WireMessage& message : requests) {
        // Headers and pieces are joined without gaps, so a changed length in one message also
        // shifts where the server looks for the following ones.
        Bytes header = HeaderBytes(message.header);
        stream.insert(stream.end(), header.begin(), header.end());
        for (const Piece& piece : message.pieces)
            stream.insert(stream.end(), piece.begin(), piece.end());
    }
    // A fixed seed gives the same random sequence in each run, so a failure can be repeated.
    std::mt19937 random(20240612);
    for (int round = 0; round < 200; ++round) {
        Bytes bytes = stream;
        // Makes one to five changes, by the round: round 0 makes one, round 7 makes three and
        // round 9 makes five.
        for (int changes = 1 + round % 5; changes > 0; --changes)
            MutateBytes(bytes, random);
        TestClient client;
        ASSERT_TRUE(client.Connect(ChannelKind::NamedPipe, 0));
        // The logon is left intact, so the damaged bytes reach the handling of requests instead of
        // failing at the logon.
        ASSERT_TRUE(client.LogonAs());
        // The result is not checked, as the server may end the channel before it has taken the
        // whole stream.
        client.Channel().Send(bytes.data(), static_cast<int>(bytes.size()));
        client.Channel().Close();
    }
    EXPECT_TRUE(NoClientsWithin(plat::Timeout(10000)));
    std::unique_ptr<TestClient> client = LoggedOnClient(ChannelKind::NamedPipe);
    // Replies to the damaged streams are not examined; the proof is that a new client gets a
    // proper answer afterwards.
    std::optional<ReceivedReply> reply = client->Request(EncodeDictionaryRequest(u'學'));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->header.p1, StatusSuccess);
}

} // namespace
