/*
 * Maps a kind to a new, still idle channel that the caller owns; Listen or InitClient gives it its
 * role later.
 */
#include "search/vel_comm_kind.h"

#include "search/vel_comm_named_pipe.h"
#include "search/vel_comm_shared_memory.h"
#include "search/vel_comm_socket.h"

std::unique_ptr<CVelComm> CreateVelComm(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::SharedMemory:
        return std::make_unique<CVelCommSharedMemory>();
    case ChannelKind::NamedPipe:
        return std::make_unique<CVelCommNamedPipe>();
    case ChannelKind::Socket:
        return std::make_unique<CVelCommSocket>();
    }
    // Reached when a number cast to ChannelKind, such as 4, matches no case.
    return nullptr;
}
