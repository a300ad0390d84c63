// Channels of every kind for tests and benchmarks: listening servers (TCP on
// a free port, so that nothing depends on 8543 being free), clients for
// them, and connected pairs inside one process.
#pragma once

#include "search/vel_comm_kind.h"
#include "search/vel_comm_named_pipe.h"
#include "search/vel_comm_shared_memory.h"
#include "search/vel_comm_socket.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <ostream>
#include <string>

inline const char* ChannelKindName(ChannelKind kind)
{
    switch (kind) {
    case ChannelKind::SharedMemory:
        return "SharedMemory";
    case ChannelKind::NamedPipe:
        return "NamedPipe";
    case ChannelKind::Socket:
        return "Socket";
    }
    return "Unknown";
}

inline void PrintTo(ChannelKind kind, std::ostream* out) { *out << ChannelKindName(kind); }

// The channel object of the kind; a socket on the given port.
inline std::unique_ptr<CVelComm> MakeChannel(ChannelKind kind, int port)
{
    if (kind == ChannelKind::Socket)
        return std::make_unique<CVelCommSocket>(port);
    return CreateVelComm(kind);
}

// A listening server; null when Listen failed.
inline std::unique_ptr<CVelComm> MakeListeningServer(ChannelKind kind)
{
    std::unique_ptr<CVelComm> server = MakeChannel(kind, 0);
    return server->Listen(4) ? std::move(server) : nullptr;
}

// The port clients of the listening server connect to (0 for the kinds that
// have none).
inline int PortOf(const CVelComm& server)
{
    auto* socket = dynamic_cast<const CVelCommSocket*>(&server);
    return socket ? socket->Port() : 0;
}

// A TCP port on which nobody listens, as far as anyone can tell.
inline int UnusedTcpPort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

// Connects a client of the kind to the listening server while a thread
// accepts; both ends null unless both sides succeeded.
struct ChannelPair {
    std::unique_ptr<CVelComm> server;
    std::unique_ptr<CVelComm> client;
};

inline ChannelPair ConnectPair(ChannelKind kind, CVelComm& listening, plat::Timeout wait)
{
    auto accepted = std::async(std::launch::async, [&] { return listening.Accept(wait); });
    ChannelPair pair;
    pair.client = MakeChannel(kind, PortOf(listening));
    bool connected = pair.client->InitClient() && pair.client->Connect("localhost", wait);
    pair.server = accepted.get();
    if (!connected || !pair.server)
        return {};
    return pair;
}
