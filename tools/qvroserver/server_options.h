// The command line of QvroServer. Started without arguments (as the reader
// of the stand-alone edition starts it) it serves the collection in its own
// folder on every channel kind, TCP on port 8543.
//
//   --data DIR            the collection's server folder (default: the program's folder)
//   --port N              TCP port (default 8543; 0 takes any free port)
//   --port-file FILE      writes the TCP port to FILE once the server is ready
//   --channels LIST       comma-separated kinds from memory, pipe, tcp (default all three)
//   --init-passwords      makes the password file of the data folder when it lacks
//                         passwords, then ends without serving
// Faults for the tests of clients (see server_faults.h):
//   --refuse-logon        every logon is refused (4102)
//   --missing-page N      page N is missing (4119); may be given again
//   --other-disc N:DISC   page N lies on disc DISC (4120); may be given again
//   --test-message        a 70000-byte test message before every reply
//   --garbage-headers N   N headers of an unknown kind before every reply
//   --drop-mid-payload    the first reply with a payload stops halfway; the channel closes
//   --stall               requests are read and never answered
#pragma once

#include "tools/qvroserver/qvro_server.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ServerOptions {
    std::filesystem::path dataFolder; // empty: the program's folder
    ServerConfig config;
    std::filesystem::path portFile;
    bool initPasswords = false;
};

extern const char* const kServerUsage;

// Nothing with a message for an unknown option or a bad value.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error);
