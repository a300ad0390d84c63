// Message kinds, status codes and flag words of the search-server protocol.
// The values are fixed by the protocol that client and server share.
#pragma once

#include <cstdint>

// Message kinds (ChannelHeader::type). A reply's kind is its request's kind
// plus one, except in the logon exchange.
inline constexpr int32_t MsgLogon = 6;                // client: identity
inline constexpr int32_t MsgChallenge = 11;           // server: six challenge words
inline constexpr int32_t MsgResponse = 12;            // client: enciphered digest
inline constexpr int32_t MsgLogonResult = 5;          // server: logon status
inline constexpr int32_t MsgFreqVersion = 0x7001;
inline constexpr int32_t MsgFreqVersionResult = 0x7002;
inline constexpr int32_t MsgFreqTable = 0x7003;
inline constexpr int32_t MsgFreqTableResult = 0x7004;
inline constexpr int32_t MsgSearch = 0x2031;
inline constexpr int32_t MsgSearchResult = 0x2032;
inline constexpr int32_t MsgResultPage = 0x2043;
inline constexpr int32_t MsgResultPageResult = 0x2044;
inline constexpr int32_t MsgPage = 0x6001;
inline constexpr int32_t MsgPageResult = 0x6002;
inline constexpr int32_t MsgStep = 0x6007;
inline constexpr int32_t MsgStepResult = 0x6008;
inline constexpr int32_t MsgDictionary = 0x6009;
inline constexpr int32_t MsgDictionaryResult = 0x600A;
inline constexpr int32_t MsgClose = 7;                // no reply
inline constexpr int32_t MsgStopServer = 8;           // no reply; the server ends
inline constexpr int32_t MsgNop = 9;                  // server: ignored by the client
inline constexpr int32_t MsgTest = 0x3052;            // server: p1 bytes to discard

// Reply kinds that no request of this system asks for, but that the client
// accepts from the server.
inline constexpr int32_t MsgIgnored9002 = 0x9002;     // nothing follows; releases nothing
inline constexpr int32_t MsgIgnored9004 = 0x9004;
inline constexpr int32_t MsgValueBlocks = 0x9006;     // a value and two blocks
inline constexpr int32_t MsgNoteRecord = 0x9008;      // one whole note
inline constexpr int32_t MsgHeaderValues = 0x900A;    // the header is the reply
inline constexpr int32_t MsgStatusOnly900C = 0x900C;
inline constexpr int32_t MsgStatusOnly900E = 0x900E;
inline constexpr int32_t MsgNoteItems = 0x9010;       // note items of a page

// Status codes. Those marked "client" are produced by the client itself and
// never sent.
inline constexpr int32_t StatusSuccess = 0;
inline constexpr int32_t StatusLogonRefused = 4102;      // user or password refused (server's choice of code)
inline constexpr int32_t StatusReplyFailed = 4103;       // client: short or broken reply, failed logon exchange
inline constexpr int32_t StatusPageMissing = 4119;
inline constexpr int32_t StatusPageOnOtherDisc = 4120;   // p2 = that disc's number
inline constexpr int32_t StatusConnectFailed = 4123;     // client
inline constexpr int32_t StatusNoDictionaryData = 4126;
inline constexpr int32_t StatusAddressRefused = 4128;    // the client's address, at logon
inline constexpr int32_t StatusGeneralFailure = 0x8000;  // client: no memory, a failed step

// Fetch modes of MsgPage (p2), with kFetchTextForm added for the text form
// instead of the scanned image.
inline constexpr int32_t kFetchThisPage = 1;
inline constexpr int32_t kFetchNextPage = 2;
inline constexpr int32_t kFetchPreviousPage = 3;
inline constexpr int32_t kFetchNextHit = 8;
inline constexpr int32_t kFetchPreviousHit = 9;
inline constexpr int32_t kFetchTextForm = 0x8000;

// Navigation flags of a delivered page (p3 of MsgPageResult).
inline constexpr uint32_t kNavNextPage = 0x01;
inline constexpr uint32_t kNavPreviousPage = 0x02;
inline constexpr uint32_t kNavNextRoll = 0x04;
inline constexpr uint32_t kNavPreviousRoll = 0x08;
inline constexpr uint32_t kNavNextBook = 0x10;
inline constexpr uint32_t kNavPreviousBook = 0x20;
inline constexpr uint32_t kNavNextHit = 0x40;
inline constexpr uint32_t kNavPreviousHit = 0x80;

// Search kinds (p1 of MsgSearch): 4 book name and 8 author alone; a full-text
// search has kSearchFullText1 or kSearchFullText2 set, qualified by 4 (book
// condition) and 8 (author condition).
inline constexpr int32_t kSearchFullText1 = 1;
inline constexpr int32_t kSearchFullText2 = 2;
inline constexpr int32_t kSearchBookName = 4;
inline constexpr int32_t kSearchAuthor = 8;

// True for the search kinds whose results have a known entry layout: 4, 8,
// or a full-text kind.
inline constexpr bool IsKnownSearchKind(int32_t kind)
{
    return kind == kSearchBookName || kind == kSearchAuthor || (kind & (kSearchFullText1 | kSearchFullText2)) != 0;
}

// The reply kind that answers a request kind, or 0 for requests that get no
// reply or are answered in the logon exchange.
inline constexpr int32_t ReplyKindFor(int32_t requestKind)
{
    switch (requestKind) {
    case MsgFreqVersion:
    case MsgFreqTable:
    case MsgSearch:
    case MsgResultPage:
    case MsgPage:
    case MsgStep:
    case MsgDictionary:
        return requestKind + 1;
    default:
        return 0;
    }
}
