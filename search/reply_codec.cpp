/*
 * Turns typed replies into wire messages and back, a message being a header of a type and the
 * numbers p1 to p6 followed by payload pieces. PlanReplyPayload works out from a header alone
 * which pieces must follow, and the decoders that take pieces compare them with that plan before
 * indexing them. An encoder, the plan and the decoder of one kind therefore have to change
 * together, in field use as well as in piece order. Encoders that return an optional give nullopt
 * for a reply that exceeds the limits. The frequency replies stand apart: their readers check the
 * header themselves, without a plan.
 */
#include "search/reply_codec.h"

#include "common/little_endian.h"
#include "search/protocol_codes.h"

#include <new>

namespace {

// Builds a plan from sizes announced by a header, refusing negative ones and
// a total over the cap. Sizes marked optional are left out when 0.
class PlanBuilder {
public:
    // One bad size spoils the whole plan, whatever is added later. A size of 0 normally still
    // makes a piece, so that the pieces after it keep their index; skipWhenEmpty is for kinds
    // whose encoder sends nothing for an empty part.
    void Add(int64_t size, bool skipWhenEmpty = false)
    {
        if (size < 0 || size > kMaxPayloadBytes) {
            m_inStep = false;
            return;
        }
        m_total += size;
        if (!(skipWhenEmpty && size == 0))
            m_plan.pieces.push_back(static_cast<uint32_t>(size));
    }

    // Each size may fit the cap while their sum does not, so the total is checked here. The plan
    // is moved out, so a builder serves for one plan.
    PayloadPlan Take(bool discard = false)
    {
        if (!m_inStep || m_total > kMaxPayloadBytes) {
            m_plan.verdict = PayloadVerdict::OutOfStep;
            m_plan.pieces.clear();
        }
        m_plan.discard = discard;
        return std::move(m_plan);
    }

private:
    PayloadPlan m_plan;
    int64_t m_total = 0;
    bool m_inStep = true;
};

// The count is the top 8 bits of p3, above a 24-bit total. The cast comes before the shift because
// 128 hits or more set the sign bit: 0x80000005 is 128 hits and a total of 5, not a negative
// count.
uint32_t HitsOnPage(const ChannelHeader& header)
{
    return static_cast<uint32_t>(header.p3) >> 24;
}

// The upper half of p6 counts the ranges and the lower half is the hit selector: 0x00020007 means
// 2 ranges and selector 7.
uint32_t HitRangeCount(const ChannelHeader& header)
{
    return static_cast<uint32_t>(header.p6) >> 16;
}

// Takes 64 bits so that callers can add up piece sizes without wrapping before the comparison.
bool FitsPayload(uint64_t bytes)
{
    return bytes <= kMaxPayloadBytes;
}

// The cast would lose a larger size, so the encoders call FitsPayload before they use this.
int32_t Size(const Piece& piece)
{
    return static_cast<int32_t>(piece.size());
}

// The status of a reply: the server's when it is not 0 (and nothing
// follows), else StatusReplyFailed when the pieces do not match the header.
int32_t ReplyStatus(const ChannelHeader& header, const std::vector<Piece>& pieces)
{
    if (header.p1 != StatusSuccess)
        return header.p1;
    // Success here is what lets the decoders index the pieces without checking the count again,
    // apart from those that may be left out.
    return PiecesMatchPlan(PlanReplyPayload(header), pieces) ? StatusSuccess : StatusReplyFailed;
}

Piece TimeBytes(const std::string& time)
{
    // Without a NUL, find gives npos and min picks the full size. The text is cut at its first NUL
    // and gets exactly one terminator, so "12:30" becomes 6 bytes and the piece is never empty.
    Piece bytes(time.begin(), time.begin() + std::min(time.size(), time.find('\0')));
    bytes.push_back(0);
    return bytes;
}

std::string TimeText(const Piece& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    // With no NUL in the bytes, substr runs to the end and the whole piece is the text.
    return text.substr(0, text.find('\0'));
}

} // namespace

// For all kinds but MsgTest, p1 is a status, and a failed reply has no payload whatever its other
// fields say. The order of the Add calls is the order of the pieces on the wire.
PayloadPlan PlanReplyPayload(const ChannelHeader& header)
{
    PlanBuilder builder;
    bool success = header.p1 == StatusSuccess;
    switch (header.type) {
    case MsgPageResult:
        if (success) {
            builder.Add(header.p4);
            builder.Add(int64_t { HitRangeCount(header) } * kHitRangeBytes, true);
        }
        return builder.Take();
    case MsgSearchResult:
    case MsgResultPageResult:
        // A search without hits sends no blocks, yet its header may still announce their sizes, so
        // p4 and p5 count only when there are hits. With hits both pieces are present, even empty
        // ones.
        if (success && HitsOnPage(header) != 0) {
            builder.Add(header.p4);
            builder.Add(header.p5);
        }
        return builder.Take();
    case MsgDictionaryResult:
        // Testing for "not 0" rather than "above 0" lets a negative size reach Add, which refuses
        // it.
        if (success && header.p2 != 0)
            builder.Add(header.p2);
        return builder.Take();
    case MsgTest:
        // In this kind p1 is the length of the filler, not a status, so it is not compared with
        // StatusSuccess. The plan is marked to be discarded.
        builder.Add(header.p1);
        return builder.Take(true);
    case MsgValueBlocks:
        if (success) {
            builder.Add(header.p3, true);
            builder.Add(header.p4, true);
        }
        return builder.Take();
    case MsgNoteRecord:
        if (success) {
            // The sizes are read from p6 down to p4 because the pieces travel as time, title,
            // content.
            builder.Add(header.p6);
            builder.Add(header.p5);
            // A size of 0 or 1 means that no content piece follows. A negative size is passed on
            // so that Add refuses it.
            if (header.p4 >= 2 || header.p4 < 0)
                builder.Add(header.p4);
        }
        return builder.Take();
    case MsgNoteItems:
        if (success)
            builder.Add(int64_t { header.p2 } * int64_t { kDatumItemBytes });
        return builder.Take();
    // These kinds consist of the header alone.
    case MsgStepResult:
    case MsgNop:
    case MsgIgnored9002:
    case MsgIgnored9004:
    case MsgHeaderValues:
    case MsgStatusOnly900C:
    case MsgStatusOnly900E:
        return builder.Take();
    // A kind not listed gets its own verdict, distinct from a known kind whose sizes are wrong.
    default: {
        PayloadPlan plan;
        plan.verdict = PayloadVerdict::UnknownKind;
        return plan;
    }
    }
}

// A failed reply carries its status only, except that StatusPageOnOtherDisc also gives the disc
// number in p2.
std::optional<WireMessage> EncodePageReply(const PageReply& reply)
{
    WireMessage message { ChannelHeader { MsgPageResult, reply.status }, {} };
    if (reply.status != StatusSuccess) {
        if (reply.status == StatusPageOnOtherDisc)
            message.header.p2 = reply.discNumber;
        return message;
    }
    // The number of ranges is limited separately from the bytes because it has to travel in the
    // upper 16 bits of p6.
    if (reply.hitRanges.size() > kMaxHitRanges
        || !FitsPayload(uint64_t { reply.data.size() } + reply.hitRanges.size() * kHitRangeBytes))
        return std::nullopt;
    message.header = { MsgPageResult, StatusSuccess, reply.pageNumber, static_cast<int32_t>(reply.navigationFlags),
        Size(reply.data), reply.noteCount, static_cast<int32_t>(reply.HitWord()) };
    // Sent even when empty, as the plan expects a data piece for each successful page.
    message.pieces.push_back(reply.data);
    if (!reply.hitRanges.empty()) {
        Piece ranges(reply.hitRanges.size() * kHitRangeBytes);
        for (size_t i = 0; i < reply.hitRanges.size(); ++i) {
            // A range is three little-endian 32-bit words at offsets 0, 4 and 8; DecodePageReply
            // reads them in the same layout.
            uint8_t* at = ranges.data() + i * kHitRangeBytes;
            StoreLe32(at, reply.hitRanges[i].unused);
            StoreLe32(at + 4, reply.hitRanges[i].firstRunningNumber);
            StoreLe32(at + 8, reply.hitRanges[i].count);
        }
        message.pieces.push_back(std::move(ranges));
    }
    return message;
}

std::optional<WireMessage> EncodeSearchReply(int32_t replyKind, const SearchReply& reply)
{
    // The limits are those of the packed p3: 8 bits for the hits and 24 for the total. A larger
    // total would spill into the hit count. They apply to failed replies too, since the check
    // precedes the status test.
    if (reply.hitsOnPage < 0 || reply.hitsOnPage > 0xFF || reply.totalWord < 0 || reply.totalWord > 0xFFFFFF
        || !FitsPayload(uint64_t { reply.block1.size() } + reply.block2.size()))
        return std::nullopt;
    WireMessage message { ChannelHeader { replyKind, reply.status }, {} };
    if (reply.status != StatusSuccess)
        return message;
    // For example, 3 hits and a total of 500 pack into 0x030001F4.
    message.header = { replyKind, StatusSuccess, reply.kindEcho,
        static_cast<int32_t>(static_cast<uint32_t>(reply.hitsOnPage) << 24 | static_cast<uint32_t>(reply.totalWord)),
        Size(reply.block1), Size(reply.block2), reply.extraWord };
    // Without hits the block sizes stay in the header but the blocks are not sent, which is why
    // the plan looks at the hit count first.
    if (reply.hitsOnPage != 0)
        message.pieces = { reply.block1, reply.block2 };
    return message;
}

std::optional<WireMessage> EncodeDictionaryReply(const DictionaryReply& reply)
{
    if (!FitsPayload(reply.entry.size()))
        return std::nullopt;
    WireMessage message { ChannelHeader { MsgDictionaryResult, reply.status }, {} };
    // An empty entry is sent as success without a piece, and p2 is left as it was initialised.
    if (reply.status == StatusSuccess && !reply.entry.empty()) {
        message.header.p2 = Size(reply.entry);
        message.pieces.push_back(reply.entry);
    }
    return message;
}

WireMessage EncodeStepReply(const StepReply& reply)
{
    return { ChannelHeader { MsgStepResult, reply.status, reply.status == StatusSuccess ? reply.pageNumber : 0 }, {} };
}

WireMessage EncodeTestMessage(uint32_t length)
{
    Piece filler(length);
    // The filler repeats every 256 bytes: 3, 10, 17 and so on, with index 37 giving 262, stored as
    // 6.
    for (size_t i = 0; i < filler.size(); ++i)
        filler[i] = static_cast<uint8_t>(i * 7 + 3);
    return { ChannelHeader { MsgTest, static_cast<int32_t>(length) }, { std::move(filler) } };
}

std::optional<WireMessage> EncodeValueBlocksReply(const ValueBlocksReply& reply)
{
    if (!FitsPayload(uint64_t { reply.block1.size() } + reply.block2.size()))
        return std::nullopt;
    WireMessage message { ChannelHeader { MsgValueBlocks, reply.status }, {} };
    if (reply.status != StatusSuccess)
        return message;
    message.header = { MsgValueBlocks, StatusSuccess, reply.value, Size(reply.block1), Size(reply.block2) };
    // An empty block is left out, and its 0 in p3 or p4 tells the decoder which of the two is
    // missing.
    for (const Piece* block : { &reply.block1, &reply.block2 })
        if (!block->empty())
            message.pieces.push_back(*block);
    return message;
}

std::optional<WireMessage> EncodeNoteRecordReply(const NoteRecordReply& reply)
{
    WireMessage message { ChannelHeader { MsgNoteRecord, reply.status }, {} };
    if (reply.status != StatusSuccess)
        return message;
    const DatumRecord& record = reply.record;
    Piece time = TimeBytes(record.time);
    // A null title is sent as a single zero byte; the decoder tells it from a real text by its
    // size being below 2.
    Piece title = record.title ? TextToStoredBytes(*record.title) : Piece { 0 };
    std::optional<Piece> content;
    if (record.content)
        content = TextToStoredBytes(*record.content);
    if (!FitsPayload(uint64_t { time.size() } + title.size() + (content ? content->size() : 0)))
        return std::nullopt;
    // Missing content is announced as 1 like a null title, but unlike the title no piece is sent
    // for it.
    message.header = { MsgNoteRecord, StatusSuccess, record.PageID, record.Position,
        content ? Size(*content) : 1, Size(title), Size(time) };
    message.pieces.push_back(std::move(time));
    message.pieces.push_back(std::move(title));
    if (content)
        message.pieces.push_back(std::move(*content));
    return message;
}

std::optional<WireMessage> EncodeNoteItemsReply(const NoteItemsReply& reply)
{
    if (!FitsPayload(uint64_t { reply.list.items.size() } * kDatumItemBytes))
        return std::nullopt;
    WireMessage message { ChannelHeader { MsgNoteItems, reply.status }, {} };
    if (reply.status == StatusSuccess) {
        // The plan derives the piece size from this count, so it has to equal the number of items
        // written below. An empty list still sends its piece.
        message.header.p2 = reply.list.count();
        message.pieces.push_back(WriteDatumItems(reply.list.items));
    }
    return message;
}

PageReply DecodePageReply(const ChannelHeader& header, std::vector<Piece> pieces)
{
    PageReply reply;
    reply.status = ReplyStatus(header, pieces);
    if (header.p1 == StatusPageOnOtherDisc)
        reply.discNumber = header.p2;
    if (reply.status != StatusSuccess)
        return reply;
    reply.pageNumber = header.p2;
    reply.navigationFlags = static_cast<uint32_t>(header.p3);
    reply.noteCount = header.p5;
    reply.hitSelector = static_cast<uint16_t>(header.p6 & 0xFFFF);
    // The piece exists: a successful status means the plan matched, and a page plan starts with
    // the data.
    reply.data = std::move(pieces[0]);
    if (pieces.size() > 1) {
        const Piece& ranges = pieces[1];
        try {
            // Reserving first means the loop below cannot run out of memory halfway. On failure a
            // fresh reply is returned, so the caller does not see a page that lacks its ranges.
            reply.hitRanges.reserve(ranges.size() / kHitRangeBytes);
        } catch (const std::bad_alloc&) {
            PageReply failed;
            failed.status = StatusGeneralFailure;
            return failed;
        }
        // The matched plan makes the size a whole multiple of kHitRangeBytes, so the last step
        // does not read past the piece.
        for (size_t at = 0; at < ranges.size(); at += kHitRangeBytes)
            reply.hitRanges.push_back(
                { LoadLe32(ranges.data() + at), LoadLe32(ranges.data() + at + 4), LoadLe32(ranges.data() + at + 8) });
    }
    return reply;
}

SearchReply DecodeSearchReply(const ChannelHeader& header, std::vector<Piece> pieces)
{
    SearchReply reply;
    reply.status = ReplyStatus(header, pieces);
    if (reply.status != StatusSuccess)
        return reply;
    reply.kindEcho = header.p2;
    reply.hitsOnPage = static_cast<int32_t>(HitsOnPage(header));
    reply.totalWord = header.p3 & 0xFFFFFF;
    // Kept apart from the blocks, because without hits the header gives sizes for blocks that were
    // not sent.
    reply.block1Size = header.p4;
    reply.block2Size = header.p5;
    reply.extraWord = header.p6;
    // The plan yields either no piece or two, so the second is there whenever the first is.
    if (!pieces.empty()) {
        reply.block1 = std::move(pieces[0]);
        reply.block2 = std::move(pieces[1]);
    }
    return reply;
}

DictionaryReply DecodeDictionaryReply(const ChannelHeader& header, std::vector<Piece> pieces)
{
    DictionaryReply reply;
    reply.status = ReplyStatus(header, pieces);
    if (reply.status == StatusSuccess && !pieces.empty())
        reply.entry = std::move(pieces[0]);
    return reply;
}

StepReply ReadStepReply(const ChannelHeader& header)
{
    return { header.p1, header.p2 };
}

ValueBlocksReply DecodeValueBlocksReply(const ChannelHeader& header, std::vector<Piece> pieces)
{
    ValueBlocksReply reply;
    reply.status = ReplyStatus(header, pieces);
    if (reply.status != StatusSuccess)
        return reply;
    reply.value = header.p2;
    // Counts the pieces taken so far, as an empty block has none. With p3 = 0 and p4 = 5 the only
    // piece is block 2, at index 0.
    size_t next = 0;
    if (header.p3 > 0)
        reply.block1 = std::move(pieces[next++]);
    if (header.p4 > 0)
        reply.block2 = std::move(pieces[next]);
    return reply;
}

NoteRecordReply DecodeNoteRecordReply(const ChannelHeader& header, std::vector<Piece> pieces)
{
    NoteRecordReply reply;
    reply.status = ReplyStatus(header, pieces);
    if (reply.status != StatusSuccess)
        return reply;
    DatumRecord& record = reply.record;
    record.PageID = header.p2;
    record.Position = header.p3;
    record.time = TimeText(pieces[0]);
    // A text column that holds null travels as a count of 1.
    if (pieces[1].size() >= 2)
        record.title = TextFromStoredBytes(pieces[1]);
    // A third piece comes only with a p4 of 2 or more; otherwise the content stays unset, which
    // stands for null.
    if (pieces.size() > 2)
        record.content = TextFromStoredBytes(pieces[2]);
    return reply;
}

NoteItemsReply DecodeNoteItemsReply(const ChannelHeader& header, std::vector<Piece> pieces)
{
    NoteItemsReply reply;
    reply.status = ReplyStatus(header, pieces);
    if (reply.status != StatusSuccess)
        return reply;
    // Items that cannot be parsed make the reply StatusReplyFailed, while running out of memory
    // gives StatusGeneralFailure, so the caller can tell the two apart.
    try {
        std::optional<DatumItemList> list = ReadDatumItems(pieces[0]);
        if (list)
            reply.list = std::move(*list);
        else
            reply.status = StatusReplyFailed;
    } catch (const std::bad_alloc&) {
        reply.status = StatusGeneralFailure;
    }
    return reply;
}

WireMessage EncodeFreqVersionReply(int32_t status, int32_t version)
{
    return { ChannelHeader { MsgFreqVersionResult, status, status == StatusSuccess ? version : 0 }, {} };
}

std::optional<int32_t> ReadFreqVersionReply(const ChannelHeader& header)
{
    // A wrong kind and a failed status both end as nullopt; the server's status is not passed on.
    if (header.type != MsgFreqVersionResult || header.p1 != StatusSuccess)
        return std::nullopt;
    return header.p2;
}

std::optional<WireMessage> EncodeFreqTableReply(int32_t status, std::span<const uint8_t> table, uint32_t pieceBytes)
{
    WireMessage message { ChannelHeader { MsgFreqTableResult, status }, {} };
    if (status != StatusSuccess)
        return message;
    // A piece size of 0 has to be refused, since the loop below advances by it and would not end.
    if (table.size() > kMaxFrequencyTableBytes || pieceBytes == 0 || pieceBytes > kMaxPayloadBytes)
        return std::nullopt;
    message.header.p2 = static_cast<int32_t>(table.size());
    message.header.p3 = static_cast<int32_t>(pieceBytes);
    for (size_t at = 0; at < table.size(); at += pieceBytes) {
        // The last piece takes what is left: 10 bytes in pieces of 4 go out as 4, 4 and 2.
        size_t length = std::min<size_t>(pieceBytes, table.size() - at);
        message.pieces.emplace_back(table.begin() + at, table.begin() + at + length);
    }
    return message;
}

std::optional<FreqTableTransfer> ReadFreqTableReply(const ChannelHeader& header)
{
    // The sign is tested before the cast, which would turn a negative size into a large positive
    // one.
    if (header.type != MsgFreqTableResult || header.p1 != StatusSuccess || header.p2 < 0
        || static_cast<uint32_t>(header.p2) > kMaxFrequencyTableBytes)
        return std::nullopt;
    FreqTableTransfer transfer { static_cast<uint32_t>(header.p2), 0 };
    // An empty table has no pieces, so p3 is ignored and pieceBytes stays 0. Code that divides by
    // pieceBytes must test totalBytes first.
    if (transfer.totalBytes > 0) {
        if (header.p3 <= 0 || static_cast<uint32_t>(header.p3) > kMaxPayloadBytes)
            return std::nullopt;
        transfer.pieceBytes = static_cast<uint32_t>(header.p3);
    }
    return transfer;
}
