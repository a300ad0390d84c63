// The receiver thread on a real channel of every kind, with this test as
// the server: records built from each reply kind, replies matched to the
// request by kind, the count of bad messages and the lost-server notice,
// and the hostile replies (sizes over the cap, payloads that cannot be
// held, payloads that break off).
#include "search/session_receiver.h"

#include "platform/kernel/kernel_test_support.h"
#include "search/channel_header_io.h"
#include "search/fake_search_server_test_support.h"
#include "search/protocol_codes.h"
#include "search/reply_codec.h"
#include "search/result_blocks.h"
#include "search/vel_comm_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Bounds the waits, so that a reply that does not come fails the test and does not hang it.
constexpr plat::Timeout kWait = plat::Timeout(10000);

std::vector<uint8_t> Bytes(size_t size, unsigned seed)
{
    std::vector<uint8_t> bytes(size);
    // i * 31 alone repeats every 256 bytes, so a chunk put in the wrong place would look right.
    // The last term breaks this: byte 0 is the seed, while byte 32768 is the seed plus 64.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31 + seed + (i >> 9));
    return bytes;
}

// The page number also seeds the data, so a page that carries another page's bytes does not
// compare equal.
WireMessage Page(int32_t pageNumber, size_t dataBytes, std::vector<HitRange> ranges = {}, uint16_t selector = 1)
{
    PageReply reply;
    reply.pageNumber = pageNumber;
    reply.navigationFlags = kNavNextPage | kNavPreviousHit;
    reply.noteCount = 9;
    reply.hitSelector = selector;
    reply.data = Bytes(dataBytes, static_cast<unsigned>(pageNumber));
    reply.hitRanges = std::move(ranges);
    return EncodePageReply(reply).value();
}

// A header of a kind the receiver does not know, with no payload behind it. The next header
// therefore follows directly, and each such message adds exactly one failure. The seed makes the
// headers differ: 23 gives the kind 0x5EED0017.
WireMessage Garbage(int32_t seed)
{
    return { ChannelHeader { 0x5EED0000 | seed, seed, seed, seed, seed, seed, seed }, {} };
}

// Runs each test once for each kind of channel. The receiver refers to the client channel and the
// slot without owning them, so wherever these are replaced or dropped, the receiver has to go
// first.
class ReceiverTest : public KernelTest, public ::testing::WithParamInterface<ChannelKind> {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        m_listening = MakeListeningServer(GetParam());
        ASSERT_TRUE(m_listening);
        Reconnect();
    }

    // A new channel and slot, with no receiver yet.
    void Reconnect()
    {
        // Destroying the receiver joins its thread, which may still be using the channel and the
        // slot replaced below.
        m_receiver.reset();
        // Closes the old pair before the new one is connected; the assignment below alone would
        // drop it only afterwards.
        m_pair = {};
        m_pair = ConnectPair(GetParam(), *m_listening, kWait);
        ASSERT_TRUE(m_pair.client);
        m_slot = CReplySlot::Create();
        ASSERT_TRUE(m_slot);
        // The old receiver's thread is joined by now, so it cannot add a late notice to the new
        // count.
        m_notices = 0;
    }

    void TearDown() override
    {
        // The thread has to be gone before its channel is, and everything on the channels before
        // the base class cleans up.
        m_receiver.reset();
        m_pair = {};
        m_listening.reset();
        KernelTest::TearDown();
    }

    void StartReceiver(PieceAllocator allocate = HeapPieceAllocator())
    {
        // The notifier runs on the receiver thread while the test reads the count, which is why
        // m_notices is atomic. It captures this fixture, so the receiver must not outlive it.
        m_receiver = std::make_unique<CSessionReceiver>(*m_pair.client, *m_slot, [this] { ++m_notices; }, allocate);
        ASSERT_TRUE(m_receiver->Start());
    }

    void Send(const WireMessage& message) { ASSERT_TRUE(SendWireMessage(*m_pair.server, message)); }

    // What a request expecting `replyKind` gets once the messages went out.
    std::optional<ReplyOutcome> Await(int32_t replyKind, const std::vector<WireMessage>& messages)
    {
        // The request is entered before the first send; otherwise a fast reply could arrive while
        // nobody expects it and be dropped.
        m_slot->Expect(replyKind);
        for (const WireMessage& message : messages)
            if (!SendWireMessage(*m_pair.server, message))
                return std::nullopt;
        return m_slot->Wait(kWait, [this] { return m_receiver->IsRunning(); });
    }

    // Waits (bounded) for the receiver to end by itself.
    bool AwaitEnd()
    {
        plat::Deadline deadline(kWait);
        // IsRunning turns false as the thread's last step, so once this loop sees it the notice
        // count is final.
        while (m_receiver->IsRunning() && !deadline.HasPassed())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return !m_receiver->IsRunning();
    }

    std::unique_ptr<CVelComm> m_listening;
    ChannelPair m_pair;
    std::unique_ptr<CReplySlot> m_slot;
    // Declared after the pair and the slot, so it is destroyed before them even where TearDown has
    // not reset it.
    std::unique_ptr<CSessionReceiver> m_receiver;
    std::atomic<int> m_notices { 0 };
};

TEST_P(ReceiverTest, PageRecordsCarryTheirDataAndHitRangesAsTheHitWordSays)
{
    StartReceiver();
    struct Case {
        const char* name;
        std::vector<HitRange> ranges;
        uint16_t selector;
        uint32_t hitWord;
    };
    // The expected word is the range count times 65536 plus the selector: 2 and 1 give 131073, 1
    // and 0 give 0x10000, and without ranges the selector stands alone.
    const Case cases[] = {
        { "two ranges of main text", { { 0, 3, 2 }, { 0, 17, 4 } }, 1, 131073 },
        { "no ranges, selector 1", {}, 1, 1 },
        { "no ranges, selector 5", {}, 5, 5 },
        { "one range of small text", { { 7, 1, 1 } }, 0, 0x10000 },
    };
    int32_t pageNumber = 4811;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 70000 bytes do not fit into two chunks of 32768, so the data has to be put together from
        // several reads.
        std::optional<ReplyOutcome> outcome = Await(MsgPageResult, { Page(pageNumber, 70000, c.ranges, c.selector) });
        ASSERT_TRUE(outcome);
        ASSERT_EQ(outcome->status, StatusSuccess);
        ASSERT_TRUE(outcome->page);
        const PageRecord& page = *outcome->page;
        EXPECT_EQ(page.pageNumber, pageNumber);
        EXPECT_EQ(page.hitWord, c.hitWord);
        EXPECT_EQ(page.HitSelector(), c.selector);
        EXPECT_EQ(page.navigationFlags, kNavNextPage | kNavPreviousHit);
        EXPECT_EQ(page.noteCount, 9);
        EXPECT_EQ(page.data, Bytes(70000, static_cast<unsigned>(pageNumber)));
        EXPECT_EQ(page.hitRanges, c.ranges);
        // A new number means a new data pattern, so bytes left over from the case before would be
        // noticed.
        ++pageNumber;
    }
}

TEST_P(ReceiverTest, FailedPageRepliesCarryNoPayloadAndTheDiscOfAnotherDisc)
{
    StartReceiver();
    PageReply missingPage;
    missingPage.status = StatusPageMissing;
    std::optional<ReplyOutcome> missing = Await(MsgPageResult, { *EncodePageReply(missingPage) });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, StatusPageMissing);
    EXPECT_FALSE(missing->page);
    // The header's p2 counts as a disc only under StatusPageOnOtherDisc, so a page that is simply
    // missing names none.
    EXPECT_FALSE(missing->discWord);

    PageReply otherDisc;
    otherDisc.status = StatusPageOnOtherDisc;
    otherDisc.discNumber = 3;
    std::optional<ReplyOutcome> elsewhere = Await(MsgPageResult, { *EncodePageReply(otherDisc) });
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, StatusPageOnOtherDisc);
    EXPECT_EQ(elsewhere->discWord, 3);

    // The stream is still in step.
    std::optional<ReplyOutcome> next = Await(MsgPageResult, { Page(12, 100) });
    ASSERT_TRUE(next && next->page);
    EXPECT_EQ(next->page->pageNumber, 12);
}

TEST_P(ReceiverTest, SearchResultsKeepTheHeaderWordsAndTheirBlocks)
{
    StartReceiver();
    SearchReply empty;
    empty.kindEcho = 1;
    // A total without hits on this page is still a success: Build makes a search record with empty
    // blocks, unlike an empty dictionary entry, which brings no record.
    empty.totalWord = 250;
    empty.extraWord = 0x80;
    std::optional<ReplyOutcome> none = Await(MsgSearchResult, { *EncodeSearchReply(MsgSearchResult, empty) });
    ASSERT_TRUE(none && none->search);
    EXPECT_EQ(none->search->hitsOnPage, 0);
    EXPECT_EQ(none->search->totalHits, 250);
    EXPECT_EQ(none->search->extraWord, 0x80);
    EXPECT_TRUE(none->search->block1.empty());
    EXPECT_TRUE(none->search->block2.empty());

    ResultBlocks blocks = WriteBookAuthorHits(std::vector<BookAuthorHit> { { 1, 48, u"論語" }, { 2, 96, u"孟子" } });
    SearchReply page = SearchReplyWith(kSearchBookName, 2, 12, 0x40, blocks);
    // For this kind Build copies p2 into discWord whatever the status is, which is how the echo
    // gets there.
    std::optional<ReplyOutcome> result = Await(MsgResultPageResult, { *EncodeSearchReply(MsgResultPageResult, page) });
    ASSERT_TRUE(result && result->search);
    EXPECT_EQ(result->discWord, kSearchBookName) << "a result page keeps the kind echo";
    // The sizes come from the header and the blocks from the payload; the two are checked against
    // the blocks that were written.
    EXPECT_EQ(result->search->block1Size, static_cast<int32_t>(blocks.block1.size()));
    EXPECT_EQ(result->search->block2Size, static_cast<int32_t>(blocks.block2.size()));
    auto hits = ReadBookAuthorHits(result->search->hitsOnPage, result->search->block1, result->search->block2);
    ASSERT_TRUE(hits);
    EXPECT_EQ((*hits)[1].text, u"孟子");

    // A kind echo of no known kind still completes the request, and its
    // blocks are read so that the next reply is found.
    page.kindEcho = 0x40;
    std::optional<ReplyOutcome> odd = Await(MsgSearchResult, { *EncodeSearchReply(MsgSearchResult, page) });
    ASSERT_TRUE(odd && odd->search);
    EXPECT_EQ(odd->search->block1, blocks.block1);
    // The step reply is found only if the blocks before it were read to their last byte, so it
    // shows that the stream is in step.
    std::optional<ReplyOutcome> step = Await(MsgStepResult, { EncodeStepReply({ 0, 4812 }) });
    ASSERT_TRUE(step);
    EXPECT_EQ(ReadStepReply(step->header).pageNumber, 4812);

    SearchReply refusal;
    refusal.status = 4110;
    // A status other than success is passed on as the server sent it, here 4110, and no record is
    // made.
    std::optional<ReplyOutcome> refused = Await(MsgSearchResult, { *EncodeSearchReply(MsgSearchResult, refusal) });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 4110);
    EXPECT_FALSE(refused->search);
}

TEST_P(ReceiverTest, DictionaryRepliesGiveTheWholeEntryOrNone)
{
    StartReceiver();
    // 40000 bytes are more than one chunk of 32768, so the entry too is joined from more than one
    // read.
    std::optional<ReplyOutcome> entry = Await(MsgDictionaryResult, { *EncodeDictionaryReply({ 0, Bytes(40000, 5) }) });
    ASSERT_TRUE(entry && entry->dictionary);
    EXPECT_EQ(entry->dictionary->data, Bytes(40000, 5));
    // Sent right after a full entry, so a record carried over from that reply would show up here.
    std::optional<ReplyOutcome> empty = Await(MsgDictionaryResult, { *EncodeDictionaryReply({ 0, {} }) });
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->status, StatusSuccess);
    EXPECT_FALSE(empty->dictionary) << "an empty entry is none, not the previous one";
    // The status tells this case from the empty entry above: there the lookup succeeded, here the
    // server reports that it has no data.
    std::optional<ReplyOutcome> noData = Await(MsgDictionaryResult, { *EncodeDictionaryReply({ StatusNoDictionaryData, {} }) });
    ASSERT_TRUE(noData);
    EXPECT_EQ(noData->status, StatusNoDictionaryData);
}

TEST_P(ReceiverTest, TestMessagesAndRepliesNobodyAskedForAreReadAndReleaseNothing)
{
    StartReceiver();
    SearchReply unasked
        = SearchReplyWith(1, 1, 1, 0, WriteFullTextHits(std::vector<FullTextHit> { { 1, 48, u"學而", 40, u"論語" } }));
    // Six messages come before the page that the request waits for. Each has to be read whole,
    // payload included, or page 77 would not be found behind them.
    std::optional<ReplyOutcome> outcome = Await(MsgPageResult,
        {
            EncodeTestMessage(70000),
            *EncodeSearchReply(MsgSearchResult, unasked),
            *EncodeDictionaryReply({ 0, Bytes(50000, 1) }),
            *EncodeValueBlocksReply({ 0, 3, Bytes(8, 1), Bytes(16, 2) }),
            *EncodeNoteItemsReply({ 0, { { { 1, 2, 3 } } } }),
            { ChannelHeader { MsgNop }, {} },
            Page(77, 3000),
        });
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->page) << "only the page reply answers the page request";
    EXPECT_EQ(outcome->page->pageNumber, 77);
    // Six uncounted messages in a row are more than the limit of five, so if dropped replies were
    // taken as bad the server would be lost by now.
    EXPECT_EQ(m_notices, 0);
    EXPECT_TRUE(m_receiver->IsRunning());
}

TEST_P(ReceiverTest, FiveBadMessagesInARowLoseTheServerOnceAndReleaseTheWaitingRequest)
{
    StartReceiver();
    std::vector<WireMessage> bad;
    // Exactly the limit: with one message fewer the receiver would go on reading and the request
    // would stay open.
    for (int i = 0; i < CSessionReceiver::kMaxFailures; ++i)
        bad.push_back(Garbage(i));
    std::optional<ReplyOutcome> outcome = Await(MsgPageResult, bad);
    ASSERT_TRUE(outcome) << "the waiting request is released";
    // This status comes from the release at the end of Run; Handle releases nothing for an unknown
    // kind.
    EXPECT_EQ(outcome->status, StatusGeneralFailure);
    EXPECT_FALSE(outcome->page);
    // The request is released shortly before the running flag falls, so the end has to be awaited
    // separately.
    ASSERT_TRUE(AwaitEnd());
    EXPECT_EQ(m_notices, 1);
}

TEST_P(ReceiverTest, FourBadMessagesThenAGoodOneStartTheCountAgain)
{
    StartReceiver();
    std::vector<WireMessage> messages;
    // Twelve bad messages in all, but no more than four in a row: the count is about the run and
    // not the total.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < CSessionReceiver::kMaxFailures - 1; ++i)
            messages.push_back(Garbage(round * 10 + i));
        // A reply that no request asked for counts as good too.
        messages.push_back(round == 1 ? EncodeStepReply({ 0, 5 }) : WireMessage { ChannelHeader { MsgNop }, {} });
    }
    messages.push_back(Page(31, 10));
    std::optional<ReplyOutcome> outcome = Await(MsgPageResult, messages);
    ASSERT_TRUE(outcome && outcome->page);
    EXPECT_EQ(outcome->page->pageNumber, 31);
    EXPECT_EQ(m_notices, 0);
    EXPECT_TRUE(m_receiver->IsRunning());
}

TEST_P(ReceiverTest, SizesOverTheCapFailTheRequestAndCloseTheChannel)
{
    // The smallest size that has to be refused.
    const int32_t overCap = static_cast<int32_t>(kMaxPayloadBytes) + 1;
    struct Case {
        const char* name;
        ChannelHeader header;
    };
    // The note item count is chosen for its product: 0x15555556 * 12 is 4294967304, which wraps to
    // 8 in 32 bits and would pass for a tiny payload. The headers go out without any payload, so
    // the refusal must come from the header alone.
    const Case cases[] = {
        { "page data over the cap", { MsgPageResult, 0, 1, 0, overCap, 0, 0 } },
        { "negative page data", { MsgPageResult, 0, 1, 0, -4, 0, 0 } },
        { "note items whose count times 12 wraps", { MsgNoteItems, 0, 0x15555556, 0, 0, 0, 0 } },
        { "search block over the cap", { MsgSearchResult, 0, 1, 0x01000001, 10, overCap, 0 } },
        { "test message over the cap", { MsgTest, overCap, 0, 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused size shuts the channel down, so no case can use the channel of the one before
        // it.
        Reconnect();
        StartReceiver();
        // The request is for a page even where the header is of another kind: once the stream is
        // out of step, whatever request waits is released.
        std::optional<ReplyOutcome> outcome = Await(MsgPageResult, { { c.header, {} } });
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->status, StatusReplyFailed);
        // Nothing more can be read; the receiver ends and the server is lost.
        ASSERT_TRUE(AwaitEnd());
        // Reconnect set the count back to zero, so this one notice belongs to this case.
        EXPECT_EQ(m_notices, 1);
    }
}

TEST_P(ReceiverTest, APayloadThatCannotBeHeldIsDrainedInChunksAndTheStreamStaysInStep)
{
    // Storage for more than 50000 bytes at once is refused, as a heap that
    // has run out would.
    StartReceiver([](Piece& piece, uint32_t length) {
        if (length > 50000)
            return false;
        piece.resize(length);
        return true;
    });
    // The page and its 2000 hit ranges (24000 bytes) cross shared memory in
    // chunks of 32768 bytes that carry no length.
    std::vector<HitRange> ranges(2000, HitRange { 0, 1, 1 });
    // The 24000 bytes of ranges would fit, but one refused piece is enough to fail the page as a
    // whole.
    std::optional<ReplyOutcome> refused = Await(MsgPageResult, { Page(5, 100000, ranges) });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, StatusGeneralFailure);
    EXPECT_FALSE(refused->page);

    std::optional<ReplyOutcome> dictionary
        = Await(MsgDictionaryResult, { *EncodeDictionaryReply({ 0, Bytes(70000, 2) }) });
    ASSERT_TRUE(dictionary);
    // The second refusal in a row makes two failures, still below five, so the receiver reads on;
    // the good page that follows clears the count.
    EXPECT_EQ(dictionary->status, StatusGeneralFailure);

    // Data and ranges together are 64000 bytes, yet both are granted, because the limit applies to
    // each piece and not to the message.
    std::optional<ReplyOutcome> next = Await(MsgPageResult, { Page(6, 40000, ranges) });
    ASSERT_TRUE(next && next->page) << "the next reply is found where it begins";
    EXPECT_EQ(next->page->data, Bytes(40000, 6));
    EXPECT_EQ(next->page->hitRanges.size(), ranges.size());
    EXPECT_TRUE(m_receiver->IsRunning());
}

TEST_P(ReceiverTest, APayloadThatBreaksOffFailsTheRequestWithAShortRead)
{
    StartReceiver();
    // Await sends whole messages, so the request is entered by hand here and the message is sent
    // in parts.
    m_slot->Expect(MsgPageResult);
    WireMessage page = Page(8, 70000);
    ASSERT_TRUE(SendHeader(*m_pair.server, page.header));
    // The header has announced 70000 bytes of data, but a single chunk follows before the server
    // closes.
    ASSERT_EQ(m_pair.server->Send(page.pieces[0].data(), CVelComm::kChunkSize), CVelComm::kChunkSize);
    m_pair.server->Close();
    std::optional<ReplyOutcome> outcome = m_slot->Wait(kWait, [this] { return m_receiver->IsRunning(); });
    ASSERT_TRUE(outcome);
    // A payload that breaks off gives StatusReplyFailed, whereas one that was read but could not
    // be held gives StatusGeneralFailure.
    EXPECT_EQ(outcome->status, StatusReplyFailed);
    // The broken payload is the first failure; four header reads that fail on the closed channel
    // bring the count to five.
    ASSERT_TRUE(AwaitEnd());
    EXPECT_EQ(m_notices, 1) << "the server went away";
}

TEST_P(ReceiverTest, StopEndsABlockedReceiverWithoutANotice)
{
    StartReceiver();
    m_slot->Expect(MsgPageResult);
    // Nothing was sent, so the thread has no message to finish and waits for a header. The
    // shutdown makes that read fail, and the flag that Stop sets beforehand turns the failure into
    // a quiet end.
    m_receiver->Stop();
    // Stop has joined the thread, so the flag can be checked without polling.
    EXPECT_FALSE(m_receiver->IsRunning());
    EXPECT_EQ(m_notices, 0);
    // Run releases the slot even when the end was expected, and the join puts that before this
    // line, so a zero timeout is enough.
    std::optional<ReplyOutcome> outcome = m_slot->Wait(plat::Timeout(0), [] { return false; });
    ASSERT_TRUE(outcome) << "a request that waited is released";
    EXPECT_EQ(outcome->status, StatusGeneralFailure);
}

// The kind's name becomes the suffix of the test name, so a failure shows which channel it
// happened on. GoogleTest accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(AllKinds, ReceiverTest,
    ::testing::Values(ChannelKind::SharedMemory, ChannelKind::NamedPipe, ChannelKind::Socket),
    [](const ::testing::TestParamInfo<ChannelKind>& info) { return std::string(ChannelKindName(info.param)); });

} // namespace
