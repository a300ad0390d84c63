// The requests the client sends after the logon exchange: encoders for the
// client, and for the server the plan of what follows a request header and
// decoders of the request fields.
//
// MsgSearch header by kind (p1):
//   4 book name, 8 author: p2 query units with terminator, p3 0, p4 option
//     mask, p5 0, p6 result page size;
//   any other (full text): p2 condition units with terminator, or 0 when
//     there is none; p3 query units with terminator; p4 option mask; p5
//     number of integers; p6 result page size.
// Payload pieces: the query (UTF-16LE with terminator); for a full-text
// search the condition text when p2 > 0; then the integers (32-bit each)
// when p5 > 0.
#pragma once

#include "search/wire_message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Caps on what one search request carries. The query and the condition are
// at most 255 characters where the user types them; the integers are the
// chosen classification positions, at most 12.
inline constexpr int32_t kMaxSearchTextUnits = 4096; // with the terminator
inline constexpr int32_t kMaxSearchItems = 4096;

struct SearchRequest {
    int32_t kind = 0;             // 4 book name, 8 author, else the full-text kind bits
    std::u16string query;         // without terminator
    std::u16string condition;     // full text only; empty: none is sent
    std::vector<int32_t> items;   // full text only
    int32_t optionMask = 0;
    int32_t pageSize = 0;

    bool operator==(const SearchRequest&) const = default;
};

// True for kinds whose request carries a condition and integers.
inline constexpr bool UsesFullTextLayout(int32_t kind)
{
    return kind != 4 && kind != 8;
}

// Client side. A search request, or nothing when a text holds a NUL unit or
// is over kMaxSearchTextUnits, there are more than kMaxSearchItems integers,
// or a book-name or author search is given a condition or integers.
std::optional<WireMessage> EncodeSearchRequest(const SearchRequest& request);
WireMessage EncodeResultPageRequest(int32_t firstHit, int32_t count);
WireMessage EncodePageRequest(int32_t pageNumber, int32_t fetchMode);
WireMessage EncodeStepRequest(int32_t pageNumber, int32_t steps);
WireMessage EncodeDictionaryRequest(char16_t character);

// Server side. What follows a request header: the identity of MsgLogon
// (whose p1 must be 64), the pieces of MsgSearch, nothing for the other
// kinds a client sends; an unknown kind is UnknownKind.
PayloadPlan PlanRequestPayload(const ChannelHeader& header);

// The search request of a MsgSearch header and its pieces, or nothing when
// the pieces do not match the header or a text is not one terminated string.
std::optional<SearchRequest> DecodeSearchRequest(const ChannelHeader& header, const std::vector<Piece>& pieces);

struct PageRequest {
    int32_t pageNumber = 0;
    int32_t fetchMode = 0; // kFetchThisPage ... kFetchPreviousHit, without kFetchTextForm
    bool textForm = false;
};
PageRequest ReadPageRequest(const ChannelHeader& header);

struct StepRequest {
    int32_t pageNumber = 0;
    int32_t steps = 0; // signed
};
StepRequest ReadStepRequest(const ChannelHeader& header);

struct ResultPageRequest {
    int32_t firstHit = 0;
    int32_t count = 0;
};
ResultPageRequest ReadResultPageRequest(const ChannelHeader& header);

// The character of a MsgDictionary, or nothing when p1 is not a 16-bit value.
std::optional<char16_t> ReadDictionaryRequest(const ChannelHeader& header);
