// What the search session connects with: filled by the start-up and the
// logon dialog, read by CSearchSession::Connect, which writes the client
// address into it.
#pragma once

#include "search/vel_comm_kind.h"

#include <string>

struct ConnectionSettings {
    // A host name or dotted address for the pipe and the socket; shared
    // memory does not use it.
    std::string serverName;
    std::u16string userName;      // at most 31 units
    std::u16string clientAddress; // dotted IPv4 text, written by Connect
    std::u16string password;      // at most 32 units count; never logged or shown
    ChannelKind channelKind = ChannelKind::Socket;
};
