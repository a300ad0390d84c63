// Mutated reply streams fed to the receiver: whatever the server sends, the
// receiver ends (the stream runs out), never reads past what a header
// allows, and every record it hands over agrees with its header.
#include "search/session_receiver.h"

#include "search/channel_header_io.h"
#include "search/fake_search_server_test_support.h"
#include "search/protocol_codes.h"
#include "search/reply_codec.h"
#include "search/result_blocks.h"

#include "tools/fixtures/byte_mutator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

// A channel whose peer has sent what was sent on it and then gone: reads
// take the bytes in order, and fall short once they are used up.
class StreamChannel : public CVelComm {
public:
    // Gives the test the raw bytes, to damage them between sending and receiving.
    Bytes& Stream() { return m_stream; }
    bool Listen(int) override { return false; }
    bool InitClient() override { return true; }
    std::unique_ptr<CVelComm> Accept(plat::Timeout) override { return nullptr; }
    bool Connect(std::string_view, plat::Timeout) override { return true; }
    void Close() override { }
    // Appends to the same bytes that Receive takes from, so the samples pass through the real
    // SendWireMessage before they are damaged.
    int Send(const void* data, int length) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_stream.insert(m_stream.end(), bytes, bytes + length);
        return length;
    }
    int Receive(void* buffer, int length) override
    {
        // Takes no more than is left: with 3 bytes remaining, a read of 8 returns 3 and the next
        // one returns 0. A negative length counts as 0.
        size_t take = std::min(static_cast<size_t>(std::max(length, 0)), m_stream.size() - m_at);
        if (take > 0)
            std::memcpy(buffer, m_stream.data() + m_at, take);
        m_at += take;
        return static_cast<int>(take);
    }
    // Jumps to the end of the stream, so later reads return 0, as on a channel that was shut down.
    void Shutdown() override { m_at = m_stream.size(); }

private:
    Bytes m_stream;
    size_t m_at = 0;
};

// Sound messages to start from, with and without payload, both of kinds the test requests and of
// kinds that the receiver reads and drops.
std::vector<WireMessage> SampleReplies()
{
    std::vector<WireMessage> replies;
    PageReply page;
    page.pageNumber = 4811;
    page.hitSelector = 1;
    page.data = Bytes(300, 0x5A);
    // Two ranges with selector 1 make the hit word 131073, whose upper half CheckOutcome compares
    // with the number of ranges.
    page.hitRanges = { { 0, 1, 2 }, { 0, 9, 3 } };
    replies.push_back(*EncodePageReply(page));
    PageReply missing;
    missing.status = StatusPageOnOtherDisc;
    missing.discNumber = 2;
    replies.push_back(*EncodePageReply(missing));
    SearchReply search
        = SearchReplyWith(1, 1, 1, 0, WriteFullTextHits(std::vector<FullTextHit> { { 1, 48, u"學而", 40, u"論語" } }));
    replies.push_back(*EncodeSearchReply(MsgSearchResult, search));
    replies.push_back(*EncodeSearchReply(MsgResultPageResult, search));
    replies.push_back(*EncodeDictionaryReply({ 0, Bytes(120, 0x11) }));
    replies.push_back(EncodeStepReply({ 0, 4812 }));
    replies.push_back(EncodeTestMessage(400));
    replies.push_back({ ChannelHeader { MsgNop }, {} });
    replies.push_back(*EncodeValueBlocksReply({ 0, 3, Bytes(8, 1), Bytes(16, 2) }));
    replies.push_back(*EncodeNoteItemsReply({ 0, { { { 1, 2, 3 } } } }));
    return replies;
}

// After the damage there is no expected content left to compare with, so a record is held against
// its own header. A failed ASSERT leaves only this function; the caller has to ask
// HasFatalFailure.
void CheckOutcome(const ReplyOutcome& outcome)
{
    const ChannelHeader& header = outcome.header;
    if (outcome.page) {
        ASSERT_EQ(outcome.status, StatusSuccess);
        ASSERT_EQ(outcome.page->data.size(), static_cast<size_t>(header.p4));
        // The upper 16 bits of the hit word are the number of ranges, so 131073 calls for 2.
        ASSERT_EQ(outcome.page->hitRanges.size(), outcome.page->hitWord >> 16);
    }
    if (outcome.search && outcome.search->hitsOnPage != 0) {
        ASSERT_EQ(outcome.search->block1.size(), static_cast<size_t>(outcome.search->block1Size));
        ASSERT_EQ(outcome.search->block2.size(), static_cast<size_t>(outcome.search->block2Size));
        // The result lists read the blocks; whatever came, they stay inside.
        ReadFullTextHits(outcome.search->hitsOnPage, outcome.search->block1, outcome.search->block2);
        ReadBookAuthorHits(outcome.search->hitsOnPage, outcome.search->block1, outcome.search->block2);
    }
    if (outcome.dictionary) {
        ASSERT_EQ(outcome.dictionary->data.size(), static_cast<size_t>(header.p2));
        if (auto head = outcome.dictionary->Header()) {
            // The results are ignored, since a damaged entry may give anything; the calls are made
            // to see that reading stays inside the data.
            for (const DictionaryReading& reading : head->pinyin)
                outcome.dictionary->Reading(reading);
            outcome.dictionary->ImagePacket(*head);
        }
    }
}

TEST(SessionReceiverFuzzSmoke, MutatedReplyStreams)
{
    // The fixed seed gives the same numbers on each run, so a failing round can be repeated.
    std::mt19937 random(2104);
    const int32_t expected[] = { MsgPageResult, MsgSearchResult, MsgResultPageResult, MsgDictionaryResult, MsgStepResult };
    // Storage beyond a megabyte is refused, so that the drain is fuzzed too.
    PieceAllocator allocate = [](Piece& piece, uint32_t length) {
        // Exactly 1048576 bytes are still granted; one more is refused.
        if (length > (1u << 20))
            return false;
        piece.resize(length);
        return true;
    };
    std::vector<WireMessage> replies = SampleReplies();
    for (int round = 0; round < 30000; ++round) {
        // Each round shuffles the order left by the round before, so damage in one reply spills
        // over into different neighbours.
        std::shuffle(replies.begin(), replies.end(), random);
        StreamChannel channel;
        for (const WireMessage& reply : replies)
            ASSERT_TRUE(SendWireMessage(channel, reply));
        // The count, 1 to 4, is drawn once in the loop's first part; drawn in the condition it
        // would change with each pass.
        for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i)
            MutateBytes(channel.Stream(), random);
        std::unique_ptr<CReplySlot> slot = CReplySlot::Create();
        ASSERT_TRUE(slot);
        int notices = 0;
        CSessionReceiver receiver(channel, *slot, [&notices] { ++notices; }, allocate);
        // Goes through the five kinds in turn: round 7 gives 7 % 5 = 2, MsgResultPageResult.
        slot->Expect(expected[round % std::size(expected)]);
        // Called on this thread, without Start, so the notice and the release are done when it
        // returns.
        receiver.Run();
        // Nothing announces the end here, so the loop can leave only through five failures in a
        // row, which the used-up stream brings about.
        ASSERT_EQ(notices, 1) << "a stream that runs out loses the server once";
        // No time to wait is needed, because Run releases the slot before it returns.
        std::optional<ReplyOutcome> outcome = slot->Wait(plat::Timeout(0), [] { return false; });
        ASSERT_TRUE(outcome) << "the waiting request is always released";
        CheckOutcome(*outcome);
        // Without this check the loop would go on after a failed record and bury the first failure
        // under later ones.
        if (HasFatalFailure())
            return;
    }
}

} // namespace
