// One protocol message as it travels: the header, then the payload pieces.
// Each piece goes out with its own Send and is read with one Receive of
// exactly its length (on shared memory the chunks carry no length, so both
// sides must cut the payload the same way).
//
// PayloadPlan is what a reader learns from a header alone: the lengths of
// the pieces that follow, checked against the caps before anything is
// allocated.
#pragma once

#include "search/channel_header.h"

#include <cstdint>
#include <vector>

using Piece = std::vector<uint8_t>;

struct WireMessage {
    ChannelHeader header;
    std::vector<Piece> pieces;
};

// The largest payload of one message that a reader accepts (all its pieces
// together). Page images, enciphered page texts and dictionary entries are
// a few hundred kilobytes at most; the frequency table, which may be larger,
// has its own cap (kMaxFrequencyTableBytes).
inline constexpr uint32_t kMaxPayloadBytes = 16u << 20;

enum class PayloadVerdict {
    Known,       // the pieces below follow
    UnknownKind, // a kind this reader does not handle; nothing is known to follow
    OutOfStep,   // a size is negative or over the cap: the stream cannot be followed
};

struct PayloadPlan {
    PayloadVerdict verdict = PayloadVerdict::Known;
    std::vector<uint32_t> pieces; // byte lengths, in order
    bool discard = false;         // the pieces are read and dropped (MsgTest)

    uint64_t TotalBytes() const
    {
        uint64_t total = 0;
        for (uint32_t length : pieces)
            total += length;
        return total;
    }
};

// True when the pieces have exactly the lengths the plan announces.
inline bool PiecesMatchPlan(const PayloadPlan& plan, const std::vector<Piece>& pieces)
{
    if (plan.verdict != PayloadVerdict::Known || pieces.size() != plan.pieces.size())
        return false;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].size() != plan.pieces[i])
            return false;
    return true;
}
