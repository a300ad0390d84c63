// The replies the server sends after the logon exchange: encoders for the
// server, and for the client the plan of what follows a reply header and
// decoders that turn the header and its pieces into plain records.
//
// A reply with a non-zero status carries no payload. Every decoder takes the
// pieces that PlanReplyPayload announced for the header; pieces of other
// lengths (a short read) give StatusReplyFailed.
#pragma once

#include "notes/datum_records.h"
#include "search/wire_message.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

// What follows a reply header, for every kind the client's receiver handles:
// the page, search, result-page, step and dictionary replies, MsgTest (its
// p1 bytes, to discard), MsgNop and the unrequested kinds. The logon and
// frequency-table kinds are read before the receiver runs and are unknown
// here. A negative size, or sizes over kMaxPayloadBytes together, make the
// reply OutOfStep.
PayloadPlan PlanReplyPayload(const ChannelHeader& header);

// One hit range of a page: which running numbers of the page's characters
// are hits. Twelve bytes in memory as on the wire; the page view reads
// arrays of them in place.
struct HitRange {
    uint32_t unused = 0;
    uint32_t firstRunningNumber = 0;
    uint32_t count = 0;

    bool operator==(const HitRange&) const = default;
};
static_assert(sizeof(HitRange) == 12 && std::is_standard_layout_v<HitRange>);
inline constexpr size_t kHitRangeBytes = 12;
// Hit ranges are counted in 16 bits of the hit word.
inline constexpr size_t kMaxHitRanges = 0xFFFF;

// MsgPageResult. Hit word: number of ranges in bits 16 to 31, the selector
// (1 main text, 0 small text, other values mark nothing) in bits 0 to 15.
struct PageReply {
    int32_t status = 0;
    int32_t discNumber = 0;       // with StatusPageOnOtherDisc
    int32_t pageNumber = 0;       // the page delivered
    uint32_t navigationFlags = 0; // kNav... bits
    int32_t noteCount = 0;        // p5; the session puts its own count here
    uint16_t hitSelector = 0;
    Piece data;                   // enciphered page text or a Group 4 TIFF image
    std::vector<HitRange> hitRanges;

    uint32_t HitWord() const { return static_cast<uint32_t>(hitRanges.size()) << 16 | hitSelector; }
};

// MsgSearchResult and MsgResultPageResult. p3 holds the hits on this page in
// bits 24 to 31 and the total word in bits 0 to 23 (see result_blocks.h).
struct SearchReply {
    int32_t status = 0;
    int32_t kindEcho = 0;   // p1 of the search that produced the result
    int32_t hitsOnPage = 0; // 0 to 255
    int32_t totalWord = 0;  // 0 to 0xFFFFFF
    int32_t block1Size = 0; // as the header gives them
    int32_t block2Size = 0;
    int32_t extraWord = 0;  // p6: the result list's navigation word
    Piece block1;           // present when the status is 0 and hitsOnPage is not 0
    Piece block2;
};

// MsgDictionaryResult: the whole entry, empty when the server had none to send.
struct DictionaryReply {
    int32_t status = 0;
    Piece entry;
};

// MsgStepResult: the page that lies the asked number of pages away.
struct StepReply {
    int32_t status = 0;
    int32_t pageNumber = 0;
};

// Kind 0x9006: a value and two blocks.
struct ValueBlocksReply {
    int32_t status = 0;
    int32_t value = 0;
    Piece block1;
    Piece block2;
};

// Kind 0x9008: one note. p2 PageID, p3 Position, p4 content bytes, p5 title
// bytes, p6 time bytes; then time text, title and (when p4 >= 2) content.
struct NoteRecordReply {
    int32_t status = 0;
    DatumRecord record; // Type and ParentID 0
};

// Kind 0x9010: p2 note items of 12 bytes.
struct NoteItemsReply {
    int32_t status = 0;
    DatumItemList list;
};

// Server side. Nothing when a field does not fit its wire form: payloads
// over kMaxPayloadBytes, more than kMaxHitRanges ranges, hits on a page over
// 255 or a total word over 24 bits.
std::optional<WireMessage> EncodePageReply(const PageReply& reply);
// replyKind is MsgSearchResult or MsgResultPageResult. The blocks are sent
// when the status is 0 and hitsOnPage is not 0; p4 and p5 are their sizes.
std::optional<WireMessage> EncodeSearchReply(int32_t replyKind, const SearchReply& reply);
std::optional<WireMessage> EncodeDictionaryReply(const DictionaryReply& reply);
WireMessage EncodeStepReply(const StepReply& reply);
// MsgTest with `length` bytes that the client discards.
WireMessage EncodeTestMessage(uint32_t length);
std::optional<WireMessage> EncodeValueBlocksReply(const ValueBlocksReply& reply);
std::optional<WireMessage> EncodeNoteRecordReply(const NoteRecordReply& reply);
std::optional<WireMessage> EncodeNoteItemsReply(const NoteItemsReply& reply);

// Client side: the header of its kind and the pieces its plan announced.
PageReply DecodePageReply(const ChannelHeader& header, std::vector<Piece> pieces);
SearchReply DecodeSearchReply(const ChannelHeader& header, std::vector<Piece> pieces);
DictionaryReply DecodeDictionaryReply(const ChannelHeader& header, std::vector<Piece> pieces);
StepReply ReadStepReply(const ChannelHeader& header);
ValueBlocksReply DecodeValueBlocksReply(const ChannelHeader& header, std::vector<Piece> pieces);
NoteRecordReply DecodeNoteRecordReply(const ChannelHeader& header, std::vector<Piece> pieces);
NoteItemsReply DecodeNoteItemsReply(const ChannelHeader& header, std::vector<Piece> pieces);

// Frequency-table synchronisation, read by the session before the receiver
// runs. The table arrives as p2 bytes in pieces of p3 bytes, the last one
// shorter.
inline constexpr uint32_t kMaxFrequencyTableBytes = 64u << 20;

struct FreqTableTransfer {
    uint32_t totalBytes = 0;
    uint32_t pieceBytes = 0; // 1 to kMaxPayloadBytes when totalBytes > 0

    // Length of the piece that follows after `received` (at most totalBytes)
    // bytes.
    uint32_t PieceLength(uint32_t received) const { return std::min(totalBytes - received, pieceBytes); }
};

WireMessage EncodeFreqVersionReply(int32_t status, int32_t version);
// The server's version, or nothing unless the header is a MsgFreqVersionResult
// with status 0.
std::optional<int32_t> ReadFreqVersionReply(const ChannelHeader& header);
// A non-zero status sends the header alone. Nothing when the table is over
// kMaxFrequencyTableBytes or the piece size is 0 or over kMaxPayloadBytes.
std::optional<WireMessage> EncodeFreqTableReply(int32_t status, std::span<const uint8_t> table, uint32_t pieceBytes);
// The transfer, or nothing unless the header is a MsgFreqTableResult with
// status 0, a total of at most kMaxFrequencyTableBytes and (when the total
// is above 0) a piece size of 1 to kMaxPayloadBytes.
std::optional<FreqTableTransfer> ReadFreqTableReply(const ChannelHeader& header);
