// The client address that the logon identity carries: this machine's own
// host name resolved, its first IPv4 address as dotted text.
#pragma once

#include <optional>
#include <string>

inline constexpr const char* kLoopbackAddress = "127.0.0.1";

// Nothing when the machine has no host name or the name has no IPv4
// address.
std::optional<std::string> MachineIpv4Address();
