/*
 * Checks the reply encoders, the payload plan and the decoders against each other and against
 * literal header values. The usual path is to encode a record, compare the whole header, let
 * PlanReplyPayload announce the pieces from that header alone, and decode header and pieces back
 * into a record. The literal headers matter because a round trip would still pass if encoder and
 * decoder shared the same wrong layout. Other cases build headers by hand or cut pieces short to
 * pin down what is refused. The frequency-table and version replies have their own readers and do
 * not go through the plan.
 */
#include "search/reply_codec.h"

#include "search/protocol_codes.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using Bytes = std::vector<uint8_t>;

// Each byte is its position plus the seed, modulo 256: Filled(300, 9) runs from 9 to 255 and then
// from 0 to 52. A block that comes back shifted by a few bytes therefore differs from the expected
// one.
Bytes Filled(size_t size, uint8_t seed)
{
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

std::vector<uint32_t> Lengths(const std::vector<Piece>& pieces)
{
    std::vector<uint32_t> lengths;
    for (const Piece& piece : pieces)
        lengths.push_back(static_cast<uint32_t>(piece.size()));
    return lengths;
}

SearchReply Search(int32_t kindEcho, int32_t hitsOnPage, int32_t totalWord)
{
    SearchReply reply;
    reply.kindEcho = kindEcho;
    reply.hitsOnPage = hitsOnPage;
    reply.totalWord = totalWord;
    return reply;
}

// Every encoded reply announces exactly the pieces it carries.
void ExpectPlanned(const WireMessage& message)
{
    PayloadPlan plan = PlanReplyPayload(message.header);
    EXPECT_EQ(plan.verdict, PayloadVerdict::Known);
    EXPECT_EQ(plan.pieces, Lengths(message.pieces)) << std::hex << message.header.type;
}

TEST(ReplyCodecTest, PageRepliesCarryDataAndHitRangesAsTheHitWordSays)
{
    // p6 is the hit word, the range count times 65536 plus the selector. Two ranges with selector
    // 1 give 2 * 65536 + 1 = 131073 and a second piece of 2 * 12 = 24 bytes; without ranges there
    // is no second piece.
    const struct {
        uint16_t selector;
        std::vector<HitRange> ranges;
        int32_t p6;
        std::vector<uint32_t> pieces;
    } cases[] = {
        { 1, { { 0, 3, 2 }, { 0, 40, 5 } }, 131073, { 300, 24 } }, // two ranges counting main text
        { 1, {}, 1, { 300 } },                                      // selector only: the data alone
        { 5, {}, 5, { 300 } },                                      // no ranges, selector 5
        { 0, { { 7, 0xFFFFFFFF, 1 } }, 0x10000, { 300, 12 } },
    };
    for (const auto& c : cases) {
        PageReply reply;
        reply.pageNumber = 4811;
        reply.navigationFlags = kNavNextPage | kNavPreviousHit;
        reply.noteCount = 3;
        reply.hitSelector = c.selector;
        reply.data = Filled(300, 9);
        reply.hitRanges = c.ranges;
        WireMessage message = EncodePageReply(reply).value();
        // p1 is the status, p2 the page, p3 the navigation flags, p4 the data bytes, p5 the note
        // count and p6 the hit word. The ranges have no byte size of their own in the header; it
        // follows from the count in p6.
        EXPECT_EQ(message.header, (ChannelHeader { MsgPageResult, 0, 4811, 0x81, 300, 3, c.p6 }));
        EXPECT_EQ(Lengths(message.pieces), c.pieces);
        ExpectPlanned(message);

        PageReply read = DecodePageReply(message.header, message.pieces);
        EXPECT_EQ(read.status, StatusSuccess);
        EXPECT_EQ(read.pageNumber, 4811);
        EXPECT_EQ(read.navigationFlags, 0x81u);
        EXPECT_EQ(read.noteCount, 3);
        // The decoded record computes its hit word from the size of hitRanges, so a lost or extra
        // range shows here as well as a wrong selector.
        EXPECT_EQ(read.HitWord(), static_cast<uint32_t>(c.p6));
        EXPECT_EQ(read.data, reply.data);
        EXPECT_EQ(read.hitRanges, c.ranges);
    }
}

TEST(ReplyCodecTest, FailedRepliesCarryNoPayload)
{
    PageReply missing;
    missing.status = StatusPageMissing;
    missing.data = Filled(10, 0); // never sent with a failure
    WireMessage message = EncodePageReply(missing).value();
    EXPECT_EQ(message.header, (ChannelHeader { MsgPageResult, 4119 }));
    EXPECT_TRUE(message.pieces.empty());
    EXPECT_EQ(DecodePageReply(message.header, {}).status, StatusPageMissing);

    PageReply otherDisc;
    otherDisc.status = StatusPageOnOtherDisc;
    otherDisc.discNumber = 3;
    message = EncodePageReply(otherDisc).value();
    // With this status p2 holds the disc number, where a successful reply has the page number.
    EXPECT_EQ(message.header, (ChannelHeader { MsgPageResult, 4120, 3 }));
    PageReply read = DecodePageReply(message.header, {});
    EXPECT_EQ(read.status, StatusPageOnOtherDisc);
    EXPECT_EQ(read.discNumber, 3);

    // Whatever sizes a failed reply's header holds, nothing follows it.
    for (int32_t type : { MsgPageResult, MsgSearchResult, MsgDictionaryResult, MsgValueBlocks, MsgNoteRecord, MsgNoteItems }) {
        // With status 0 a size of -1 would put the reply out of step, so the status has to be
        // looked at before the sizes.
        PayloadPlan plan = PlanReplyPayload(ChannelHeader { type, 4103, -1, -1, -1, -1, -1 });
        EXPECT_EQ(plan.verdict, PayloadVerdict::Known) << std::hex << type;
        EXPECT_TRUE(plan.pieces.empty()) << std::hex << type;
    }
    EXPECT_EQ(DecodeDictionaryReply(ChannelHeader { MsgDictionaryResult, StatusNoDictionaryData, 50 }, {}).status,
        StatusNoDictionaryData);
}

TEST(ReplyCodecTest, SearchRepliesSendBlocksOnlyWithHitsOnThePage)
{
    for (int32_t kind : { MsgSearchResult, MsgResultPageResult }) {
        SearchReply reply;
        reply.kindEcho = 13;
        reply.hitsOnPage = 10;
        reply.totalWord = 0x123456;
        reply.extraWord = 0xC0;
        reply.block1 = Filled(280, 1);
        reply.block2 = Filled(77, 2);
        WireMessage message = EncodeSearchReply(kind, reply).value();
        // p3 packs two counts: 10 << 24 is 0x0A000000, and with the total 0x123456 below it the
        // word is 0x0A123456.
        EXPECT_EQ(message.header, (ChannelHeader { kind, 0, 13, 0x0A123456, 280, 77, 0xC0 }));
        ExpectPlanned(message);
        SearchReply read = DecodeSearchReply(message.header, message.pieces);
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.kindEcho, 13);
        EXPECT_EQ(read.hitsOnPage, 10);
        EXPECT_EQ(read.totalWord, 0x123456);
        EXPECT_EQ(read.extraWord, 0xC0);
        EXPECT_EQ(read.block1, reply.block1);
        EXPECT_EQ(read.block2, reply.block2);
    }

    // No hits on this page, a total of 250: sizes as sent, no blocks.
    ChannelHeader empty { MsgSearchResult, 0, 4, 250, 0, 0, 0x80 };
    // 250 lies wholly in the low 24 bits of p3, so the hit count in the top byte is 0 and no
    // blocks are expected.
    EXPECT_TRUE(PlanReplyPayload(empty).pieces.empty());
    SearchReply read = DecodeSearchReply(empty, {});
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.hitsOnPage, 0);
    EXPECT_EQ(read.totalWord, 250);
    EXPECT_EQ(read.extraWord, 0x80);
    EXPECT_TRUE(read.block1.empty());

    // A kind echo of no known search still has its blocks read, so the
    // stream stays in step; hits on a page count up to 255.
    EXPECT_EQ(PlanReplyPayload(ChannelHeader { MsgSearchResult, 0, 0x40, static_cast<int32_t>(0xFF000000), 12, 4 }).pieces,
        (std::vector<uint32_t> { 12, 4 }));
    // The hit count has 8 bits and the total 24, so 256 and 0x1000000 are the first values that do
    // not fit. Packed unchecked, 256 would be shifted out of the word, and 0x1000000 would land on
    // the lowest bit of the hit count.
    EXPECT_FALSE(EncodeSearchReply(MsgSearchResult, Search(1, 256, 0)));
    EXPECT_FALSE(EncodeSearchReply(MsgSearchResult, Search(1, 1, 0x1000000)));
}

TEST(ReplyCodecTest, HostileHeadersAreOutOfStepBeforeAnythingIsAllocated)
{
    const int32_t cap = static_cast<int32_t>(kMaxPayloadBytes);
    // The search rows set p3 to 0x01000001, one hit on the page, since without a hit their block
    // sizes would not count. The ten ranges of 0x000A0001 add 120 bytes to cap - 100, which ends
    // 20 over. 0x15555556 * 12 is 2^32 + 8 and would pass as 8 bytes in 32-bit arithmetic. The
    // note sizes -2, 4 and 8 sum to 10, so testing the sum alone would miss the negative one.
    // MsgTest has its size in p1, where the other rows have the status.
    const struct {
        const char* name;
        ChannelHeader header;
    } cases[] = {
        { "page data over the cap", { MsgPageResult, 0, 1, 0, cap + 1, 0, 0 } },
        { "negative page data", { MsgPageResult, 0, 1, 0, -1, 0, 0 } },
        { "data and ranges together over the cap", { MsgPageResult, 0, 1, 0, cap - 100, 0, 0x000A0001 } },
        { "block 1 over the cap", { MsgSearchResult, 0, 1, 0x01000001, cap + 1, 0, 0 } },
        { "blocks together over the cap", { MsgResultPageResult, 0, 1, 0x01000001, cap, 1, 0 } },
        { "negative block 2", { MsgSearchResult, 0, 1, 0x01000001, 0, -5, 0 } },
        { "dictionary entry over the cap", { MsgDictionaryResult, 0, cap + 1 } },
        { "negative dictionary entry", { MsgDictionaryResult, 0, -1 } },
        { "test message over the cap", { MsgTest, cap + 1 } },
        { "negative test message", { MsgTest, -70000 } },
        { "item count times 12 overflows 32 bits", { MsgNoteItems, 0, 0x15555556 } },
        { "item count times 12 over the cap", { MsgNoteItems, 0, cap / 12 + 1 } },
        { "negative item count", { MsgNoteItems, 0, -1 } },
        { "negative note content", { MsgNoteRecord, 0, 1, 2, -2, 4, 8 } },
        { "negative value block", { MsgValueBlocks, 0, 1, -1, 0 } },
    };
    for (const auto& c : cases) {
        PayloadPlan plan = PlanReplyPayload(c.header);
        EXPECT_EQ(plan.verdict, PayloadVerdict::OutOfStep) << c.name;
        EXPECT_TRUE(plan.pieces.empty()) << c.name;
    }

    // Up to the cap is still in step.
    EXPECT_EQ(PlanReplyPayload(ChannelHeader { MsgDictionaryResult, 0, cap }).verdict, PayloadVerdict::Known);
    // The division rounds down, so cap / 12 is the largest item count that fits, and the items are
    // announced as one piece.
    EXPECT_EQ(PlanReplyPayload(ChannelHeader { MsgNoteItems, 0, cap / 12 }).pieces,
        (std::vector<uint32_t> { static_cast<uint32_t>(cap / 12 * 12) }));
    // Kinds the receiver does not know, the logon and table kinds among them.
    for (int32_t type : { 0, MsgChallenge, MsgLogonResult, MsgFreqTableResult, MsgPage, 0x9012 })
        EXPECT_EQ(PlanReplyPayload(ChannelHeader { type }).verdict, PayloadVerdict::UnknownKind) << std::hex << type;
}

TEST(ReplyCodecTest, PiecesShorterThanAnnouncedFailTheReply)
{
    // Takes the message by value, so the caller's copy stays whole, and leaves the header alone,
    // so it still announces the old length. The chosen piece must not be empty, because pop_back
    // needs a last byte.
    auto shortened = [](WireMessage message, size_t piece) {
        message.pieces[piece].pop_back();
        return message;
    };
    PageReply page;
    page.data = Filled(100, 0);
    page.hitRanges = { { 0, 1, 1 } };
    WireMessage pageMessage = EncodePageReply(page).value();
    for (size_t piece : { 0u, 1u }) {
        WireMessage bad = shortened(pageMessage, piece);
        EXPECT_EQ(DecodePageReply(bad.header, bad.pieces).status, StatusReplyFailed);
    }
    // A missing piece counts as short too: the hit word announces one range, but its piece is not
    // handed over.
    EXPECT_EQ(DecodePageReply(pageMessage.header, { pageMessage.pieces[0] }).status, StatusReplyFailed);

    // One hit on the page is needed here, or the blocks would not be sent and there would be no
    // piece to shorten.
    SearchReply search = Search(4, 1, 1);
    search.block1 = Filled(12, 0);
    search.block2 = Filled(4, 0);
    WireMessage searchMessage = EncodeSearchReply(MsgSearchResult, search).value();
    WireMessage bad = shortened(searchMessage, 1);
    EXPECT_EQ(DecodeSearchReply(bad.header, bad.pieces).status, StatusReplyFailed);

    WireMessage dictionary = EncodeDictionaryReply({ 0, Filled(90, 0) }).value();
    bad = shortened(dictionary, 0);
    EXPECT_EQ(DecodeDictionaryReply(bad.header, bad.pieces).status, StatusReplyFailed);

    WireMessage items = EncodeNoteItemsReply({ 0, { { { 1, 2, 3 }, { 4, 5, 6 } } } }).value();
    bad = shortened(items, 0);
    EXPECT_EQ(DecodeNoteItemsReply(bad.header, bad.pieces).status, StatusReplyFailed);

    WireMessage blocks = EncodeValueBlocksReply({ 0, 9, Filled(5, 0), Filled(6, 0) }).value();
    bad = shortened(blocks, 1);
    EXPECT_EQ(DecodeValueBlocksReply(bad.header, bad.pieces).status, StatusReplyFailed);

    NoteRecordReply note;
    note.record.time = "2003-7-5-9-3-12";
    note.record.title = std::u16string(u"title");
    WireMessage noteMessage = EncodeNoteRecordReply(note).value();
    // Piece 0 is the time text, which comes before the title. The title piece stays whole, so the
    // failure must come from the length of the time text.
    bad = shortened(noteMessage, 0);
    EXPECT_EQ(DecodeNoteRecordReply(bad.header, bad.pieces).status, StatusReplyFailed);
}

TEST(ReplyCodecTest, DictionaryStepAndTestMessages)
{
    WireMessage entry = EncodeDictionaryReply({ 0, Filled(200, 3) }).value();
    EXPECT_EQ(entry.header, (ChannelHeader { MsgDictionaryResult, 0, 200 }));
    ExpectPlanned(entry);
    EXPECT_EQ(DecodeDictionaryReply(entry.header, entry.pieces).entry, Filled(200, 3));
    // Status 0 with size 0: no entry.
    WireMessage none = EncodeDictionaryReply({ 0, {} }).value();
    EXPECT_EQ(none.header, (ChannelHeader { MsgDictionaryResult, 0, 0 }));
    // A size of 0 plans no piece at all instead of one of length 0, and the decoder must accept
    // the empty list as success.
    EXPECT_TRUE(PlanReplyPayload(none.header).pieces.empty());
    DictionaryReply read = DecodeDictionaryReply(none.header, {});
    EXPECT_EQ(read.status, 0);
    EXPECT_TRUE(read.entry.empty());

    WireMessage step = EncodeStepReply({ 0, 4815 });
    EXPECT_EQ(step.header, (ChannelHeader { MsgStepResult, 0, 4815 }));
    EXPECT_EQ(ReadStepReply(step.header).pageNumber, 4815);

    // A 70000-byte test message is one piece that the client drops.
    WireMessage test = EncodeTestMessage(70000);
    EXPECT_EQ(test.header, (ChannelHeader { MsgTest, 70000 }));
    PayloadPlan plan = PlanReplyPayload(test.header);
    // The discard flag makes ReadReplyPayload drain the bytes without storing a piece. p1 is the
    // length here and not a status, so 70000 must not be read as a failure.
    EXPECT_TRUE(plan.discard);
    EXPECT_EQ(plan.pieces, (std::vector<uint32_t> { 70000 }));
    EXPECT_FALSE(PlanReplyPayload(entry.header).discard);
}

TEST(ReplyCodecTest, UnrequestedKindsRoundTrip)
{
    // The second record has an empty first block, so its four bytes must come back as block2 and
    // not move up into block1. The -7 checks that the value keeps its sign.
    for (const ValueBlocksReply& reply : { ValueBlocksReply { 0, -7, Filled(5, 1), Filled(9, 2) },
             ValueBlocksReply { 0, 3, {}, Filled(4, 0) }, ValueBlocksReply { 0, 3, {}, {} } }) {
        WireMessage message = EncodeValueBlocksReply(reply).value();
        EXPECT_EQ(message.header.p3, static_cast<int32_t>(reply.block1.size()));
        EXPECT_EQ(message.header.p4, static_cast<int32_t>(reply.block2.size()));
        ExpectPlanned(message);
        ValueBlocksReply read = DecodeValueBlocksReply(message.header, message.pieces);
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.value, reply.value);
        EXPECT_EQ(read.block1, reply.block1);
        EXPECT_EQ(read.block2, reply.block2);
    }

    // p4 and p5 count bytes of UTF-16 text with its terminating zero: the nine units of "some
    // text" give 9 * 2 + 2 = 20, and an empty string gives 2. A count of 1 is too small for even
    // one unit, which keeps null apart from empty.
    const struct {
        std::optional<std::u16string> title;
        std::optional<std::u16string> content;
        int32_t p4, p5;
    } notes[] = {
        { u"\u66F8\u7C3D", u"some text", 20, 6 },
        { u"", u"", 2, 2 },
        { std::nullopt, std::nullopt, 1, 1 }, // null columns travel as a count of 1
        { u"title", std::nullopt, 1, 12 },
    };
    for (const auto& n : notes) {
        NoteRecordReply reply;
        reply.record.PageID = 4811;
        reply.record.Position = 600 * 65536 + 12;
        reply.record.time = "2003-12-31-23-59-59";
        reply.record.title = n.title;
        reply.record.content = n.content;
        WireMessage message = EncodeNoteRecordReply(reply).value();
        // p6 is 20 because the time text has 19 characters and a terminating zero.
        EXPECT_EQ(message.header, (ChannelHeader { MsgNoteRecord, 0, 4811, 600 * 65536 + 12, n.p4, n.p5, 20 }));
        ExpectPlanned(message);
        NoteRecordReply read = DecodeNoteRecordReply(message.header, message.pieces);
        EXPECT_EQ(read.status, 0);
        EXPECT_EQ(read.record.PageID, 4811);
        EXPECT_EQ(read.record.Position, 600 * 65536 + 12);
        EXPECT_EQ(read.record.time, "2003-12-31-23-59-59");
        EXPECT_EQ(read.record.title, n.title);
        EXPECT_EQ(read.record.content, n.content);
        EXPECT_EQ(read.record.Type, 0);
    }

    // 3 + 65536 would come back as 3 if Type were cut to 16 bits, and -1 checks that Position
    // stays signed.
    NoteItemsReply items { 0, { { { 7, 2, 0x00100020 }, { 8, 3 + 65536, -1 } } } };
    WireMessage message = EncodeNoteItemsReply(items).value();
    EXPECT_EQ(message.header, (ChannelHeader { MsgNoteItems, 0, 2 }));
    ExpectPlanned(message);
    NoteItemsReply read = DecodeNoteItemsReply(message.header, message.pieces);
    EXPECT_EQ(read.status, 0);
    ASSERT_EQ(read.list.count(), 2);
    EXPECT_EQ(read.list.items[1].Type, 3 + 65536);
    EXPECT_EQ(read.list.items[1].Position, -1);

    // The values of 100 in p2 to p6 must not be taken for payload lengths: reading bytes that do
    // not follow would swallow the next header.
    for (int32_t type : { MsgNop, MsgIgnored9002, MsgIgnored9004, MsgHeaderValues, MsgStatusOnly900C, MsgStatusOnly900E }) {
        PayloadPlan plan = PlanReplyPayload(ChannelHeader { type, 0, 100, 100, 100, 100, 100 });
        EXPECT_EQ(plan.verdict, PayloadVerdict::Known);
        EXPECT_TRUE(plan.pieces.empty());
    }
}

TEST(ReplyCodecTest, FrequencyTableArrivesInPiecesOfTheAnnouncedSize)
{
    Bytes table = Filled(1000, 5);
    WireMessage message = EncodeFreqTableReply(0, table, 300).value();
    EXPECT_EQ(message.header, (ChannelHeader { MsgFreqTableResult, 0, 1000, 300 }));
    EXPECT_EQ(Lengths(message.pieces), (std::vector<uint32_t> { 300, 300, 300, 100 }));

    FreqTableTransfer transfer = ReadFreqTableReply(message.header).value();
    Bytes received;
    for (const Piece& piece : message.pieces) {
        // PieceLength gets the bytes received so far: after 900 it gives min(1000 - 900, 300) =
        // 100. The argument must not exceed the total, since the unsigned subtraction would wrap.
        EXPECT_EQ(transfer.PieceLength(static_cast<uint32_t>(received.size())), piece.size());
        received.insert(received.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(received, table);
    EXPECT_EQ(transfer.PieceLength(1000), 0u);

    // An empty table is a valid transfer with a total of 0, not a refusal.
    EXPECT_EQ(ReadFreqTableReply(EncodeFreqTableReply(0, {}, 300)->header)->totalBytes, 0u);
    EXPECT_EQ(EncodeFreqTableReply(StatusGeneralFailure, table, 300)->header, (ChannelHeader { MsgFreqTableResult, 0x8000 }));
    EXPECT_FALSE(EncodeFreqTableReply(0, table, 0));

    // Each row breaks one condition of an otherwise valid header. The negative sizes matter
    // because the transfer keeps unsigned values: a total of -1 would turn into 4294967295.
    const ChannelHeader refused[] = {
        { MsgFreqTableResult, 1, 1000, 300 },        // a failure status
        { MsgFreqVersionResult, 0, 1000, 300 },      // another kind
        { MsgFreqTableResult, 0, 1000, 0 },          // no piece size
        { MsgFreqTableResult, 0, 1000, -300 },
        { MsgFreqTableResult, 0, -1, 300 },
        { MsgFreqTableResult, 0, static_cast<int32_t>(kMaxFrequencyTableBytes + 1), 300 },
        { MsgFreqTableResult, 0, 1000, static_cast<int32_t>(kMaxPayloadBytes + 1) },
    };
    for (const ChannelHeader& header : refused)
        EXPECT_FALSE(ReadFreqTableReply(header)) << header.type << " " << header.p1 << " " << header.p2 << " " << header.p3;

    EXPECT_EQ(ReadFreqVersionReply(EncodeFreqVersionReply(0, 5).header), 5);
    EXPECT_FALSE(ReadFreqVersionReply(EncodeFreqVersionReply(4103, 5).header));
    // The status and p2 would suit a version reply; the kind alone makes the reader refuse it.
    EXPECT_FALSE(ReadFreqVersionReply(ChannelHeader { MsgFreqTableResult, 0, 5 }));
}

} // namespace
