// The channel kinds as the connection settings number them.
#pragma once

#include "search/vel_comm.h"

#include <memory>

enum class ChannelKind { SharedMemory = 1, NamedPipe = 2, Socket = 3 };

// A new channel object of the kind (the socket on the search server's
// port); null for a number that names no kind.
std::unique_ptr<CVelComm> CreateVelComm(ChannelKind kind);
