// Headers and whole messages cross every channel kind in the pieces the
// reader asks for; a header that does not come leaves the caller's as it was.
#include "search/channel_header_io.h"

#include "platform/kernel/kernel_test_support.h"
#include "search/vel_comm_test_support.h"

#include <gtest/gtest.h>

#include <future>

namespace {

// Runs each test once per channel kind, given as the parameter.
class ChannelHeaderIoTest : public KernelTest, public ::testing::WithParamInterface<ChannelKind> {};

TEST_P(ChannelHeaderIoTest, AMessageArrivesPieceByPieceAndACommandKeepsItsFieldOrder)
{
    std::unique_ptr<CVelComm> listening = MakeListeningServer(GetParam());
    ASSERT_TRUE(listening);
    ChannelPair pair = ConnectPair(GetParam(), *listening, kChildWait);
    ASSERT_TRUE(pair.client);

    WireMessage message;
    // The fields differ from one another, so two swapped fields would not compare equal.
    message.header = {0x6002, 0, 48, 0x13, 40000, 2, 0x10001};
    message.pieces = {Piece(40000), Piece(), Piece(12)};
    // Neighbouring bytes differ by 7 modulo 256, so data that arrives shifted or with a byte
    // missing does not match.
    for (size_t i = 0; i < message.pieces[0].size(); ++i)
        message.pieces[0][i] = static_cast<uint8_t>(i * 7 + 3);
    message.pieces[2].assign({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Sends from another thread, so that a Send which waits for the reader cannot stall the test.
    // The future is declared after the message and the channels, and its destructor waits for the
    // task, so the references stay valid even on an early return.
    auto sent = std::async(std::launch::async, [&] { return SendWireMessage(*pair.server, message); });

    ChannelHeader header;
    ASSERT_TRUE(ReceiveHeader(*pair.client, header));
    EXPECT_EQ(header, message.header);
    for (const Piece& expected : message.pieces) {
        Piece piece(expected.size());
        // Nothing was sent for the empty piece, so reading here would wait for or consume the next
        // one.
        if (!piece.empty()) {
            ASSERT_EQ(pair.client->Receive(piece.data(), static_cast<int>(piece.size())), static_cast<int>(piece.size()));
        }
        EXPECT_EQ(piece, expected);
    }
    EXPECT_TRUE(sent.get());

    // Goes the other way, from client to server, and leaves out the last three parameters, which
    // must arrive as 0.
    ASSERT_TRUE(SendCommand(*pair.client, 0x6007, 1, 480, -3));
    ASSERT_TRUE(ReceiveHeader(*pair.server, header));
    EXPECT_EQ(header, (ChannelHeader {0x6007, 1, 480, -3, 0, 0, 0}));
}

TEST_P(ChannelHeaderIoTest, AHeaderThatNeverComesLeavesTheCallersHeaderAlone)
{
    std::unique_ptr<CVelComm> listening = MakeListeningServer(GetParam());
    ASSERT_TRUE(listening);
    ChannelPair pair = ConnectPair(GetParam(), *listening, kChildWait);
    ASSERT_TRUE(pair.client);
    // With its peer closed, the client's read cannot bring in 28 bytes.
    pair.server->Close();
    // No field is 0, so a header reset to its defaults would be noticed too.
    const ChannelHeader before {9, 1, 2, 3, 4, 5, 6};
    ChannelHeader header = before;
    EXPECT_FALSE(ReceiveHeader(*pair.client, header));
    EXPECT_EQ(header, before);
    EXPECT_FALSE(SendCommand(*pair.server, 7));
}

// The last argument names each run after its channel kind instead of a number.
INSTANTIATE_TEST_SUITE_P(AllKinds, ChannelHeaderIoTest,
    ::testing::Values(ChannelKind::SharedMemory, ChannelKind::NamedPipe, ChannelKind::Socket),
    [](const ::testing::TestParamInfo<ChannelKind>& info) { return std::string(ChannelKindName(info.param)); });

} // namespace
