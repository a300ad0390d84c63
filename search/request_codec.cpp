/*
 * Turns client requests into a header with payload pieces, and on the server turns them back into
 * fields. For a search, PlanRequestPayload works out the piece sizes from the header alone, and
 * DecodeSearchRequest checks the pieces against that plan before it reads them. The encoder, the
 * plan and the decoder share UsesFullTextLayout and must agree on the piece order, so a change of
 * layout has to be made in all three. The other requests built here travel in the header only.
 * Nothing is kept between calls.
 */
#include "search/request_codec.h"

#include "common/little_endian.h"
#include "search/logon_exchange.h"
#include "search/protocol_codes.h"
#include "search/wire_text.h"

namespace {

// The strict comparison leaves room for the terminator: 4095 units fit, 4096 do not. A NUL inside
// is refused because the reader takes only a text with its one NUL at the end.
bool FitsSearchText(std::u16string_view text)
{
    return text.find(u'\0') == std::u16string_view::npos && text.size() < static_cast<size_t>(kMaxSearchTextUnits);
}

int32_t UnitsWithTerminator(std::u16string_view text)
{
    return static_cast<int32_t>(text.size() + 1);
}

bool InRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

} // namespace

std::optional<WireMessage> EncodeSearchRequest(const SearchRequest& request)
{
    // The size checks come first, so the casts to int32_t further down cannot overflow.
    if (!FitsSearchText(request.query) || !FitsSearchText(request.condition)
        || request.items.size() > static_cast<size_t>(kMaxSearchItems))
        return std::nullopt;
    WireMessage message;
    // The values after the type are p1 to p6. The zeros in p2, p3 and p5 are counts, filled in
    // below once the layout is known.
    message.header = { MsgSearch, request.kind, 0, 0, request.optionMask, 0, request.pageSize };
    message.pieces.push_back(EncodeWireText(request.query));
    if (!UsesFullTextLayout(request.kind)) {
        // The short layout has no place for these, so the request is refused instead of being sent
        // without them.
        if (!request.condition.empty() || !request.items.empty())
            return std::nullopt;
        // The query length sits in p2 here but in p3 for full text; "*a*" gives 4 with its
        // terminator.
        message.header.p2 = UnitsWithTerminator(request.query);
        return message;
    }
    message.header.p3 = UnitsWithTerminator(request.query);
    // An empty condition leaves p2 at 0 and adds no piece, not even a lone terminator. The decoder
    // relies on p2 to know whether the piece exists.
    if (!request.condition.empty()) {
        message.header.p2 = UnitsWithTerminator(request.condition);
        message.pieces.push_back(EncodeWireText(request.condition));
    }
    if (!request.items.empty()) {
        message.header.p5 = static_cast<int32_t>(request.items.size());
        Piece items(4 * request.items.size());
        for (size_t i = 0; i < request.items.size(); ++i)
            StoreLe32(items.data() + 4 * i, static_cast<uint32_t>(request.items[i]));
        message.pieces.push_back(std::move(items));
    }
    return message;
}

WireMessage EncodeResultPageRequest(int32_t firstHit, int32_t count)
{
    return { ChannelHeader { MsgResultPage, firstHit, count }, {} };
}

WireMessage EncodePageRequest(int32_t pageNumber, int32_t fetchMode)
{
    return { ChannelHeader { MsgPage, pageNumber, fetchMode }, {} };
}

WireMessage EncodeStepRequest(int32_t pageNumber, int32_t steps)
{
    // p1 is a fixed 1; ReadStepRequest skips it and takes the page from p2 and the signed steps
    // from p3.
    return { ChannelHeader { MsgStep, 1, pageNumber, steps }, {} };
}

WireMessage EncodeDictionaryRequest(char16_t character)
{
    return { ChannelHeader { MsgDictionary, static_cast<int32_t>(character) }, {} };
}

PayloadPlan PlanRequestPayload(const ChannelHeader& header)
{
    // A plan left as constructed means a known kind with no payload, which is what the header-only
    // kinds below return.
    PayloadPlan plan;
    switch (header.type) {
    case MsgLogon:
        if (header.p1 != kLogonIdentityUnits)
            plan.verdict = PayloadVerdict::OutOfStep;
        else
            plan.pieces = { static_cast<uint32_t>(kLogonIdentityBytes) };
        return plan;
    case MsgSearch: {
        bool fullText = UsesFullTextLayout(header.p1);
        int32_t queryUnits = fullText ? header.p3 : header.p2;
        int32_t conditionUnits = fullText ? header.p2 : 0;
        int32_t items = fullText ? header.p5 : 0;
        // The ranges are checked before the casts to unsigned, where a negative count would turn
        // into a huge size. Within them a text piece is at most 8192 bytes and the integers at
        // most 16384. The query needs at least 1 unit, its terminator.
        if (!InRange(queryUnits, 1, kMaxSearchTextUnits) || !InRange(conditionUnits, 0, kMaxSearchTextUnits)
            || !InRange(items, 0, kMaxSearchItems)) {
            plan.verdict = PayloadVerdict::OutOfStep;
            return plan;
        }
        plan.pieces.push_back(2 * static_cast<uint32_t>(queryUnits));
        if (conditionUnits > 0)
            plan.pieces.push_back(2 * static_cast<uint32_t>(conditionUnits));
        if (items > 0)
            plan.pieces.push_back(4 * static_cast<uint32_t>(items));
        return plan;
    }
    case MsgResponse:
    case MsgFreqVersion:
    case MsgFreqTable:
    case MsgResultPage:
    case MsgPage:
    case MsgStep:
    case MsgDictionary:
    case MsgClose:
    case MsgStopServer:
        return plan;
    default:
        plan.verdict = PayloadVerdict::UnknownKind;
        return plan;
    }
}

std::optional<SearchRequest> DecodeSearchRequest(const ChannelHeader& header, const std::vector<Piece>& pieces)
{
    // This check has to come first: the reads below index the pieces by what the header announces
    // and do not test the bounds again.
    if (header.type != MsgSearch || !PiecesMatchPlan(PlanRequestPayload(header), pieces))
        return std::nullopt;
    SearchRequest request;
    request.kind = header.p1;
    request.optionMask = header.p4;
    request.pageSize = header.p6;
    size_t next = 0;
    std::optional<std::u16string> query = DecodeWireText(pieces[next++]);
    if (!query)
        return std::nullopt;
    request.query = std::move(*query);
    if (UsesFullTextLayout(header.p1)) {
        if (header.p2 > 0) {
            std::optional<std::u16string> condition = DecodeWireText(pieces[next++]);
            if (!condition)
                return std::nullopt;
            request.condition = std::move(*condition);
        }
        if (header.p5 > 0) {
            // next is 1 without a condition and 2 with one. The plan made this piece 4 bytes per
            // integer, so the loop ends exactly at its end.
            const Piece& items = pieces[next];
            for (size_t at = 0; at < items.size(); at += 4)
                request.items.push_back(static_cast<int32_t>(LoadLe32(items.data() + at)));
        }
    }
    return request;
}

PageRequest ReadPageRequest(const ChannelHeader& header)
{
    // The text-form flag shares p2 with the mode, so it is masked out of one field and reported in
    // the other.
    return { header.p1, header.p2 & ~kFetchTextForm, (header.p2 & kFetchTextForm) != 0 };
}

StepRequest ReadStepRequest(const ChannelHeader& header)
{
    return { header.p2, header.p3 };
}

ResultPageRequest ReadResultPageRequest(const ChannelHeader& header)
{
    return { header.p1, header.p2 };
}

std::optional<char16_t> ReadDictionaryRequest(const ChannelHeader& header)
{
    // Checked before narrowing, since the cast would turn 0x10000 into 0 and -1 into 0xFFFF.
    if (!InRange(header.p1, 0, 0xFFFF))
        return std::nullopt;
    return static_cast<char16_t>(header.p1);
}
