/*
 * Takes a planned payload off the channel piece by piece, storing it while memory lasts and
 * draining it otherwise. A failed allocation still consumes the remaining bytes, whereas a short
 * read ends the work at once. In both failures the pieces already stored are dropped, so a caller
 * gets a complete payload or none.
 */
#include "search/reply_payload_reader.h"

#include "search/protocol_codes.h"

#include <algorithm>
#include <array>
#include <new>

PieceAllocator HeapPieceAllocator()
{
    return [](Piece& piece, uint32_t length) {
        try {
            piece.resize(length);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    };
}

bool DrainPiece(CVelComm& channel, uint32_t length)
{
    // One buffer per thread keeps the chunk off the stack and lets threads drain different
    // channels without sharing it.
    static thread_local std::array<uint8_t, CVelComm::kChunkSize> scratch;
    for (uint32_t left = length; left > 0;) {
        int slice = static_cast<int>(std::min<uint32_t>(left, CVelComm::kChunkSize));
        if (channel.Receive(scratch.data(), slice) != slice)
            return false;
        left -= static_cast<uint32_t>(slice);
    }
    return true;
}

PayloadRead ReadReplyPayload(CVelComm& channel, const PayloadPlan& plan, const PieceAllocator& allocate)
{
    PayloadRead read;
    size_t next = 0;
    if (!plan.discard) {
        for (; next < plan.pieces.size(); ++next) {
            uint32_t length = plan.pieces[next];
            Piece piece;
            if (!allocate(piece, length) || piece.size() != length)
                break;
            if (length > 0 && channel.Receive(piece.data(), static_cast<int>(length)) != static_cast<int>(length)) {
                read.pieces.clear();
                read.status = StatusReplyFailed;
                return read;
            }
            read.pieces.push_back(std::move(piece));
        }
        if (next == plan.pieces.size())
            return read;
        read.pieces.clear();
        read.status = StatusGeneralFailure;
    }
    // Starts at the piece whose allocation failed, since its bytes are still in the channel: if
    // the second of three fails, next is 1 and the last two are drained.
    for (; next < plan.pieces.size(); ++next)
        if (!DrainPiece(channel, plan.pieces[next])) {
            read.status = StatusReplyFailed;
            return read;
        }
    return read;
}
