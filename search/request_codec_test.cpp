/*
 * Checks the request codec from both ends. Valid searches are encoded, compared with the exact
 * header and bytes, and then read back by the server's functions. Headers and pieces written by
 * hand go straight to those functions, to cover input that the encoder does not produce. Two
 * tables at the end pin down which reply kind answers a request and which search kinds are known.
 */
#include "search/request_codec.h"

#include "search/protocol_codes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the expected bytes without the codec's own text encoder, so an error there cannot hide in
// the expectation. "ab" becomes 97, 0, 98, 0, 0, 0, and U+6731 starts with 0x31, 0x67.
Bytes Units(std::u16string_view text)
{
    Bytes bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// What the server reads of a request that the client encoded.
std::optional<SearchRequest> ServerReads(const WireMessage& message)
{
    PayloadPlan plan = PlanRequestPayload(message.header);
    // These checks do not stop the test, so the decoded request is still returned and compared by
    // the caller.
    EXPECT_EQ(plan.verdict, PayloadVerdict::Known);
    EXPECT_TRUE(PiecesMatchPlan(plan, message.pieces));
    return DecodeSearchRequest(message.header, message.pieces);
}

TEST(RequestCodecTest, SearchRequestsTakeTheLayoutOfTheirKind)
{
    // Headers list the type and then p1 to p6, and text counts include the terminator. "*a*" is 4
    // units in p2 for kind 4, while "*a*+*b*" is 8 units in p3 for kind 13. The items { 1, 6 }
    // count as 2 in p5 and fill 8 bytes.
    const struct {
        const char* name;
        SearchRequest request;
        ChannelHeader header;
        std::vector<Bytes> pieces;
    } cases[] = {
        { "book name of 3 units", { 4, u"*a*", u"", {}, 127, 10 }, { MsgSearch, 4, 4, 0, 127, 0, 10 }, { Units(u"*a*") } },
        { "author", { 8, u"*\u6731\u71B9*", u"", {}, 0, 15 }, { MsgSearch, 8, 5, 0, 0, 0, 15 },
            { Units(u"*\u6731\u71B9*") } },
        { "full text, query only", { 1, u"*\u53F2\u8A18*", u"", {}, 127, 10 }, { MsgSearch, 1, 0, 5, 127, 0, 10 },
            { Units(u"*\u53F2\u8A18*") } },
        { "full text with book and author", { 13, u"*a*+*b*", u"*c*+*d*", {}, 0, 10 },
            { MsgSearch, 13, 8, 8, 0, 0, 10 }, { Units(u"*a*+*b*"), Units(u"*c*+*d*") } },
        { "full text with classification only", { 2, u"*x*", u"", { 1, 6 }, 127, 15 },
            { MsgSearch, 2, 0, 4, 127, 2, 15 }, { Units(u"*x*"), { 1, 0, 0, 0, 6, 0, 0, 0 } } },
        { "full text with everything", { 5, u"*q*", u"*b*", { 12 }, 1, 10 }, { MsgSearch, 5, 4, 4, 1, 1, 10 },
            { Units(u"*q*"), Units(u"*b*"), { 12, 0, 0, 0 } } },
    };
    for (const auto& c : cases) {
        std::optional<WireMessage> message = EncodeSearchRequest(c.request);
        // Stops the test here on failure, because the lines below dereference the message.
        ASSERT_TRUE(message) << c.name;
        EXPECT_EQ(message->header, c.header) << c.name;
        EXPECT_EQ(message->pieces, c.pieces) << c.name;
        EXPECT_EQ(ServerReads(*message), c.request) << c.name;
    }
}

TEST(RequestCodecTest, RequestsThatCannotTravelAreRefused)
{
    // The explicit lengths 3 and 1 keep the NUL in the string; built from the bare literal, the
    // text would end before it. The other limits are passed by exactly one: 4096 units without the
    // terminator, and 4097 integers.
    const SearchRequest cases[] = {
        { 1, std::u16string(u"a\0b", 3), u"", {}, 0, 10 },               // NUL inside the query
        { 1, u"*a*", std::u16string(u"\0", 1), {}, 0, 10 },              // NUL as the condition
        { 1, std::u16string(kMaxSearchTextUnits, u'a'), u"", {}, 0, 10 }, // no room for the terminator
        { 1, u"*a*", u"", std::vector<int32_t>(kMaxSearchItems + 1, 1), 0, 10 },
        { 4, u"*a*", u"*b*", {}, 0, 10 }, // a book-name search carries no condition
        { 8, u"*a*", u"", { 1 }, 0, 10 },  // nor integers
    };
    for (const SearchRequest& request : cases)
        EXPECT_FALSE(EncodeSearchRequest(request)) << request.kind << " " << request.query.size();
    // 4095 units and the terminator fill the limit of 4096 exactly, so this is the longest query
    // that is accepted.
    EXPECT_TRUE(EncodeSearchRequest({ 1, std::u16string(kMaxSearchTextUnits - 1, u'a'), u"", {}, 0, 10 }));
}

TEST(RequestCodecTest, ServerPlansOnlyWhatHeadersCanAnnounce)
{
    // Sizes are in bytes and follow the order of the pieces, not of the header words. { MsgSearch,
    // 1, 2, 3, 0, 4 } has a condition of 2 units, a query of 3 and 4 integers, and gives 6 for the
    // query, then 4, then 16.
    const struct {
        ChannelHeader header;
        PayloadVerdict verdict;
        std::vector<uint32_t> pieces;
    } cases[] = {
        { { MsgLogon, 64, 1 }, PayloadVerdict::Known, { 128 } },
        { { MsgLogon, 65, 1 }, PayloadVerdict::OutOfStep, {} },
        { { MsgSearch, 4, 3, 99, 0, 99, 10 }, PayloadVerdict::Known, { 6 } }, // p3 and p5 unused
        { { MsgSearch, 4, 0 }, PayloadVerdict::OutOfStep, {} },                // no terminator
        { { MsgSearch, 8, kMaxSearchTextUnits + 1 }, PayloadVerdict::OutOfStep, {} },
        { { MsgSearch, 1, 0, 3, 0, 0 }, PayloadVerdict::Known, { 6 } },
        { { MsgSearch, 1, 2, 3, 0, 4 }, PayloadVerdict::Known, { 6, 4, 16 } },
        { { MsgSearch, 1, -1, 3 }, PayloadVerdict::OutOfStep, {} },
        { { MsgSearch, 1, 0, -3 }, PayloadVerdict::OutOfStep, {} },
        { { MsgSearch, 1, 0, 3, 0, -1 }, PayloadVerdict::OutOfStep, {} },
        { { MsgSearch, 1, 0, 3, 0, kMaxSearchItems + 1 }, PayloadVerdict::OutOfStep, {} },
        { { MsgSearch, 1, kMaxSearchTextUnits + 1, 3 }, PayloadVerdict::OutOfStep, {} },
        { { MsgPage, 48, 0x8001 }, PayloadVerdict::Known, {} },
        { { MsgResponse, 1, 2, 3, 4 }, PayloadVerdict::Known, {} },
        { { MsgStopServer }, PayloadVerdict::Known, {} },
        { { MsgPageResult }, PayloadVerdict::UnknownKind, {} }, // a reply kind, not a request
        { { 0x1234 }, PayloadVerdict::UnknownKind, {} },
    };
    for (const auto& c : cases) {
        PayloadPlan plan = PlanRequestPayload(c.header);
        EXPECT_EQ(plan.verdict, c.verdict) << std::hex << c.header.type << " " << c.header.p1;
        // A refused header must also leave the plan without pieces.
        EXPECT_EQ(plan.pieces, c.pieces) << std::hex << c.header.type << " " << c.header.p1;
    }
}

TEST(RequestCodecTest, ServerRefusesTextsThatAreNotOneTerminatedString)
{
    // Announces a query of 3 units, which is 6 bytes. Both texts below have that length, so they
    // match the plan and only the decoding of the text can refuse them.
    const ChannelHeader header { MsgSearch, 1, 0, 3 };
    const Bytes cases[] = {
        { 'a', 0, 'b', 0, 'c', 0 },  // no terminator
        { 'a', 0, 0, 0, 'c', 0 },    // NUL inside
    };
    for (const Bytes& query : cases)
        EXPECT_FALSE(DecodeSearchRequest(header, { query }));
    EXPECT_FALSE(DecodeSearchRequest(header, { Units(u"ab"), Units(u"") })); // a piece too many
    EXPECT_FALSE(DecodeSearchRequest(header, { Units(u"a") }));              // short piece
    // Only the type differs from the request accepted below, so this shows that the type itself is
    // checked.
    EXPECT_FALSE(DecodeSearchRequest(ChannelHeader { MsgPage, 1, 0, 3 }, { Units(u"ab") }));
    EXPECT_TRUE(DecodeSearchRequest(header, { Units(u"ab") }));
}

TEST(RequestCodecTest, HeaderOnlyRequestsReadBack)
{
    WireMessage page = EncodePageRequest(4811, kFetchNextHit | kFetchTextForm);
    // Mode and text flag travel together in p2; the reads below have to separate them again.
    EXPECT_EQ(page.header, (ChannelHeader { MsgPage, 4811, 0x8008 }));
    PageRequest read = ReadPageRequest(page.header);
    EXPECT_EQ(read.pageNumber, 4811);
    EXPECT_EQ(read.fetchMode, kFetchNextHit);
    EXPECT_TRUE(read.textForm);
    EXPECT_FALSE(ReadPageRequest(EncodePageRequest(7, kFetchPreviousPage).header).textForm);

    WireMessage step = EncodeStepRequest(100, -3);
    EXPECT_EQ(step.header, (ChannelHeader { MsgStep, 1, 100, -3 }));
    // The negative count must come back with its sign, since it is the only sign of a step
    // backwards.
    EXPECT_EQ(ReadStepRequest(step.header).steps, -3);
    EXPECT_EQ(ReadStepRequest(step.header).pageNumber, 100);

    WireMessage resultPage = EncodeResultPageRequest(21, 10);
    EXPECT_EQ(resultPage.header, (ChannelHeader { MsgResultPage, 21, 10 }));
    EXPECT_EQ(ReadResultPageRequest(resultPage.header).firstHit, 21);

    // The character goes zero-extended; the server takes nothing wider.
    WireMessage dictionary = EncodeDictionaryRequest(u'\uFFFE');
    // A sign-extended 0xFFFE would arrive as -2 and be refused as out of range.
    EXPECT_EQ(dictionary.header, (ChannelHeader { MsgDictionary, 0xFFFE }));
    EXPECT_EQ(ReadDictionaryRequest(dictionary.header), u'\uFFFE');
    EXPECT_FALSE(ReadDictionaryRequest(ChannelHeader { MsgDictionary, 0x10000 }));
    // Narrowed without a check, -1 would pass for the character 0xFFFF.
    EXPECT_FALSE(ReadDictionaryRequest(ChannelHeader { MsgDictionary, -1 }));

    // The server plans no payload for these kinds, so a piece sent with one would be out of step
    // with its header.
    for (const WireMessage& message : { page, step, resultPage, dictionary })
        EXPECT_TRUE(message.pieces.empty());
}

TEST(RequestCodecTest, EachRequestKnowsTheKindThatAnswersIt)
{
    // 0 stands for no reply kind. CReplySlot likewise never matches a reply of kind 0.
    const struct {
        int32_t request;
        int32_t reply;
    } pairs[] = {
        { MsgFreqVersion, MsgFreqVersionResult }, { MsgFreqTable, MsgFreqTableResult }, { MsgSearch, MsgSearchResult },
        { MsgResultPage, MsgResultPageResult }, { MsgPage, MsgPageResult }, { MsgStep, MsgStepResult },
        { MsgDictionary, MsgDictionaryResult },
        // The logon exchange has its own kinds; close and stop get no reply.
        { MsgLogon, 0 }, { MsgResponse, 0 }, { MsgClose, 0 }, { MsgStopServer, 0 }, { MsgPageResult, 0 },
    };
    for (const auto& pair : pairs)
        EXPECT_EQ(ReplyKindFor(pair.request), pair.reply) << std::hex << pair.request;

    // Kinds can be sums of bits: 3 is 1 + 2, 5 is 1 + 4, 13 is 1 + 4 + 8 and 14 is 2 + 4 + 8. The
    // values 4 and 8 are also valid alone.
    for (int32_t kind : { 1, 2, 4, 8, 5, 13, 14, 3 })
        EXPECT_TRUE(IsKnownSearchKind(kind)) << kind;
    // 12 joins 4 and 8 without 1 or 2 and is refused. 16, 0x40 and -4 have bits set above 8, and 0
    // has none.
    for (int32_t kind : { 0, 12, 16, 0x40, -4 })
        EXPECT_FALSE(IsKnownSearchKind(kind)) << kind;
}

} // namespace
