// Reads the payload that a reply header announced, as the receiver thread
// does: each piece with the length the plan gives, into storage that the
// allocator provides. When storage for a piece cannot be had, the rest of
// the payload is still read and dropped, piece by piece in slices of the
// channel's chunk size, so that the stream stays in step for the next
// header (shared memory delivers a piece in chunks of that size that carry
// no length, so a reader must cut every piece the same way).
#pragma once

#include "search/vel_comm.h"
#include "search/wire_message.h"

#include <cstdint>
#include <functional>
#include <vector>

// Gives `piece` room for `length` bytes; false when memory cannot be had.
using PieceAllocator = std::function<bool(Piece& piece, uint32_t length)>;

// Storage from the heap.
PieceAllocator HeapPieceAllocator();

struct PayloadRead {
    int32_t status = 0; // 0, StatusGeneralFailure (no memory, drained) or StatusReplyFailed (short read)
    std::vector<Piece> pieces;
};

// The plan must be Known. A plan to discard is drained whole and gives no
// pieces.
PayloadRead ReadReplyPayload(CVelComm& channel, const PayloadPlan& plan, const PieceAllocator& allocate);

// Reads and drops `length` bytes in slices of at most CVelComm::kChunkSize;
// true when all of them came.
bool DrainPiece(CVelComm& channel, uint32_t length);
