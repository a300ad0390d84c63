// The search server of the stand-alone edition, which runs on this machine:
// started before the session connects, from the folder that the registry
// value SERVER RootPath names, and asked to end when the reader exits. The
// server sets the named event "lorvaneserver-ready-event" once it accepts
// connections.
#pragma once

#include "platform/kernel/timeout.h"

#include <filesystem>
#include <string>
#include <string_view>

class CSearchSession;

inline constexpr const char* kServerReadyEvent = "lorvaneserver-ready-event";
// The server program as the Windows layout names it.
inline constexpr const char* kServerProgramName = "QvroServer.exe";
// How long a start waits for the server to become ready.
inline constexpr plat::Timeout kServerReadyWait = plat::Timeout(60000);

// The file that holds the program of that layout name here, ignoring case;
// a name that is not in the table is returned as it is.
std::string ServerProgramFileName(std::string_view layoutName);

// The server program in the folder, which may end in a separator or not.
std::filesystem::path ServerProgramPath(std::string_view folder);

// Starts the server in its folder (no arguments, the folder as its working
// folder) and waits at most `bound` until it is ready or has ended: 1 ready
// (at once when the ready event is already set), 0 when it could not be
// started, ended first, or was not ready in time (then it is ended). The
// server keeps running after a start that succeeded; nothing is left of it
// here, and a server that ends is reaped.
int StartSearchServer(plat::Timeout bound = kServerReadyWait);

// Asks the server of the session to end; no reply is awaited.
void StopSearchServer(CSearchSession& session);
