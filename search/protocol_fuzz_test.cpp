/*
 * Feeds damaged byte streams to the reply and request codecs and checks the decoded results
 * against the headers in those same streams. Messages built by the encoders are joined into one
 * stream, copies of it are mutated, and ReadStream cuts each copy back into headers and pieces
 * under the plan function of the side being tested. A visitor then decodes each message:
 * CheckReply for replies, a lambda for requests. A fatal assertion in a helper leaves only that
 * helper, so the tests poll HasFatalFailure after each stream. The generators have fixed seeds, so
 * a failing stream comes up again on the next run of the same build.
 */
#include "search/logon_exchange.h"
#include "search/protocol_codes.h"
#include "search/reply_codec.h"
#include "search/request_codec.h"
#include "search/result_blocks.h"

#include "tools/fixtures/byte_mutator.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

// Nothing separates the messages and no piece length is written, so a reader can find the next
// header only by planning from the current one. One damaged header can therefore shift everything
// after it.
Bytes Serialize(const std::vector<WireMessage>& messages)
{
    Bytes stream;
    for (const WireMessage& message : messages) {
        auto header = EncodeChannelHeader(message.header);
        stream.insert(stream.end(), header.begin(), header.end());
        for (const Piece& piece : message.pieces)
            stream.insert(stream.end(), piece.begin(), piece.end());
    }
    return stream;
}

// Reads a stream the way a reader does: a header, its plan, then each piece
// with the announced length, a piece that the stream cannot fill coming out
// short. Stops where the stream ends or goes out of step.
template <typename Visit>
void ReadStream(const Bytes& stream, PayloadPlan (*plan)(const ChannelHeader&), Visit visit)
{
    // Stays at or below stream.size(), since a header is read only when it fits and pieces are
    // clamped; the subtraction below relies on it.
    size_t at = 0;
    while (at + kChannelHeaderBytes <= stream.size()) {
        ChannelHeader header = DecodeChannelHeader(std::span<const uint8_t, kChannelHeaderBytes>(stream.data() + at, kChannelHeaderBytes));
        at += kChannelHeaderBytes;
        PayloadPlan p = plan(header);
        // Without a usable plan the position of the next header is unknown, so the rest of the
        // stream is dropped.
        if (p.verdict == PayloadVerdict::OutOfStep)
            return;
        // Tested before the pieces are copied. The assertion returns from this function, which is
        // why it must return void.
        ASSERT_LE(p.TotalBytes(), kMaxPayloadBytes);
        std::vector<Piece> pieces;
        for (uint32_t length : p.pieces) {
            // With 30 bytes left and 100 announced, the piece gets 30; later pieces of the same
            // plan then come out empty but are still listed.
            size_t take = std::min<size_t>(length, stream.size() - at);
            pieces.emplace_back(stream.begin() + at, stream.begin() + at + take);
            at += take;
        }
        // Has to be worked out before the pieces are moved into the visitor.
        bool complete = PiecesMatchPlan(p, pieces);
        visit(header, std::move(pieces), complete);
    }
}

// The encoders' optional results are dereferenced unchecked, so each sample here must be one its
// encoder accepts. The generator varies only the size of the page data.
std::vector<WireMessage> SampleReplies(std::mt19937& random)
{
    std::vector<WireMessage> replies;
    PageReply page;
    page.pageNumber = 4811;
    page.hitSelector = 1;
    // 200 to 399 bytes, so the offsets of the messages that follow differ from round to round.
    page.data = Bytes(200 + random() % 200, 0x5A);
    page.hitRanges = { { 0, 1, 2 }, { 0, 9, 3 } };
    replies.push_back(*EncodePageReply(page));

    ResultBlocks full = WriteFullTextHits(std::vector<FullTextHit> { { 1, 48, u"\u5B78\u800C", 40, u"\u8AD6\u8A9E" },
        { 2, 0, u"x", 0, u"" } });
    SearchReply search;
    search.kindEcho = 13;
    search.hitsOnPage = 2;
    search.totalWord = 2;
    search.block1 = full.block1;
    search.block2 = full.block2;
    replies.push_back(*EncodeSearchReply(MsgSearchResult, search));
    ResultBlocks book = WriteBookAuthorHits(std::vector<BookAuthorHit> { { 1, 48, u"\u8AD6\u8A9E" } });
    // The same SearchReply is used again: totalWord stays 2 while hitsOnPage drops to 1.
    search.kindEcho = 4;
    search.hitsOnPage = 1;
    search.block1 = book.block1;
    search.block2 = book.block2;
    replies.push_back(*EncodeSearchReply(MsgResultPageResult, search));

    replies.push_back(*EncodeDictionaryReply({ 0, Bytes(120, 0x11) }));
    replies.push_back(EncodeStepReply({ 0, 4812 }));
    replies.push_back(EncodeTestMessage(500));
    replies.push_back({ ChannelHeader { MsgNop }, {} });
    replies.push_back(*EncodeValueBlocksReply({ 0, 3, Bytes(8, 1), Bytes(16, 2) }));
    NoteRecordReply note;
    note.record.time = "2003-7-5-9-3-12";
    note.record.title = std::u16string(u"\u66F8\u7C3D");
    note.record.content = std::u16string(u"content");
    replies.push_back(*EncodeNoteRecordReply(note));
    replies.push_back(*EncodeNoteItemsReply({ 0, { { { 1, 2, 3 }, { 4, 5, 6 } } } }));
    replies.push_back({ ChannelHeader { MsgHeaderValues, 0, 1, 2, 3, 4, 5 }, {} });
    return replies;
}

// The expected values come from the header as mutated, not from the original sample, because a
// changed header may still describe a valid reply.
void CheckReply(const ChannelHeader& header, std::vector<Piece> pieces, bool complete)
{
    bool success = header.p1 == StatusSuccess;
    switch (header.type) {
    case MsgPageResult: {
        PageReply reply = DecodePageReply(header, std::move(pieces));
        // A short piece must turn a success into StatusReplyFailed. When the header already
        // reports a failure, nothing is demanded here.
        if (success && !complete) {
            ASSERT_EQ(reply.status, StatusReplyFailed);
        }
        if (reply.status == StatusSuccess) {
            ASSERT_EQ(reply.data.size(), static_cast<size_t>(header.p4));
            ASSERT_EQ(reply.HitWord(), static_cast<uint32_t>(header.p6));
        }
        break;
    }
    case MsgSearchResult:
    case MsgResultPageResult: {
        SearchReply reply = DecodeSearchReply(header, std::move(pieces));
        if (success && !complete) {
            ASSERT_EQ(reply.status, StatusReplyFailed);
        }
        if (reply.status == StatusSuccess && reply.hitsOnPage != 0) {
            ASSERT_EQ(reply.block1.size(), static_cast<size_t>(header.p4));
            ASSERT_EQ(reply.block2.size(), static_cast<size_t>(header.p5));
            // Both readers get the blocks whatever kind the reply announces. Either may refuse
            // them, but one that accepts must give exactly hitsOnPage records.
            auto full = ReadFullTextHits(reply.hitsOnPage, reply.block1, reply.block2);
            auto book = ReadBookAuthorHits(reply.hitsOnPage, reply.block1, reply.block2);
            if (full) {
                ASSERT_EQ(full->size(), static_cast<size_t>(reply.hitsOnPage));
            }
            if (book) {
                ASSERT_EQ(book->size(), static_cast<size_t>(reply.hitsOnPage));
            }
        }
        break;
    }
    case MsgDictionaryResult: {
        DictionaryReply reply = DecodeDictionaryReply(header, std::move(pieces));
        if (reply.status == StatusSuccess) {
            // A negative length counts as zero: p2 = -5 must give an empty entry.
            ASSERT_EQ(reply.entry.size(), static_cast<size_t>(std::max(header.p2, 0)));
        }
        break;
    }
    case MsgValueBlocks:
        // The check runs the other way round here: a refusal is allowed only when the header
        // reports failure or a piece is short.
        if (DecodeValueBlocksReply(header, std::move(pieces)).status != StatusSuccess) {
            ASSERT_TRUE(!success || !complete);
        }
        break;
    case MsgNoteRecord:
        if (DecodeNoteRecordReply(header, std::move(pieces)).status != StatusSuccess) {
            ASSERT_TRUE(!success || !complete);
        }
        break;
    case MsgNoteItems: {
        NoteItemsReply reply = DecodeNoteItemsReply(header, std::move(pieces));
        if (reply.status == StatusSuccess) {
            ASSERT_EQ(reply.list.count(), header.p2);
        }
        break;
    }
    // Types without a case get only the plan checks in ReadStream.
    default:
        break;
    }
}

// Reply streams of every kind the receiver reads, mutated: every header the
// reader accepts has a bounded plan, short pieces fail their reply, and the
// decoded records agree with their headers.
TEST(ProtocolFuzzSmoke, MutatedReplyStreams)
{
    std::mt19937 random(2102);
    // 3000 rounds of 20 mutations give 60000 streams, as many as the request test reads.
    for (int round = 0; round < 3000; ++round) {
        std::vector<WireMessage> replies = SampleReplies(random);
        // A new order each round puts different replies behind a damaged one.
        std::shuffle(replies.begin(), replies.end(), random);
        Bytes stream = Serialize(replies);
        for (int mutation = 0; mutation < 20; ++mutation) {
            Bytes mutated = stream;
            // n is drawn once, before the loop, giving 1 to 4 mutations on top of each other.
            for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i)
                MutateBytes(mutated, random);
            ReadStream(mutated, PlanReplyPayload, CheckReply);
            if (HasFatalFailure())
                return;
        }
    }
}

// Request streams, mutated, as the server reads them.
TEST(ProtocolFuzzSmoke, MutatedRequestStreams)
{
    std::mt19937 random(2110);
    std::vector<WireMessage> requests = {
        *EncodeLogonRequest({ u"reader", u"127.0.0.1" }),
        EncodeLogonResponse({ 1, 2, 3, 4 }),
        *EncodeSearchRequest({ 13, u"*\u5B54\u5B50*+*\u8AD6\u8A9E*", u"*\u8AD6\u8A9E*+*\u6731\u71B9*", { 1, 6 }, 127, 10 }),
        *EncodeSearchRequest({ 4, u"*\u8AD6\u8A9E*", u"", {}, 0, 15 }),
        EncodeResultPageRequest(11, 10),
        EncodePageRequest(4811, kFetchNextHit | kFetchTextForm),
        EncodeStepRequest(4811, -2),
        EncodeDictionaryRequest(u'\u5B78'),
        { ChannelHeader { MsgClose }, {} },
    };
    Bytes stream = Serialize(requests);
    // One stream serves all passes; each pass mutates a fresh copy, so damage does not pile up.
    for (int mutation = 0; mutation < 60000; ++mutation) {
        Bytes mutated = stream;
        for (int i = 0, n = 1 + static_cast<int>(random() % 4); i < n; ++i)
            MutateBytes(mutated, random);
        ReadStream(mutated, PlanRequestPayload, [](const ChannelHeader& header, std::vector<Piece> pieces, bool complete) {
            if (header.type == MsgSearch) {
                std::optional<SearchRequest> request = DecodeSearchRequest(header, pieces);
                if (request) {
                    // A request may be decoded only from whole pieces; a short one has to be
                    // refused.
                    ASSERT_TRUE(complete);
                    ASSERT_LT(request->query.size(), static_cast<size_t>(kMaxSearchTextUnits));
                    ASSERT_LE(request->items.size(), static_cast<size_t>(kMaxSearchItems));
                    // What the server decoded, the client can send again.
                    ASSERT_TRUE(EncodeSearchRequest(*request));
                }
            } else if (header.type == MsgLogon && !pieces.empty()) {
                // The emptiness test above guards pieces[0]. Completeness is not demanded for an
                // identity, only that one which decodes can be encoded again.
                std::optional<LogonIdentity> identity = DecodeLogonIdentity(pieces[0]);
                if (identity) {
                    ASSERT_TRUE(EncodeLogonRequest(*identity));
                }
            }
        });
        if (HasFatalFailure())
            return;
    }
}

} // namespace
