// The server name a user types for the local pipe. It names a machine, and
// only this machine can be reached over a local pipe; it never becomes part
// of a path.
#pragma once

#include <string_view>

// 1 to 255 characters, each a letter, a digit, '-' or '.': a host name or a
// dotted address. Anything else is refused before any object is touched.
bool IsServerHostName(std::string_view name);

// Whether a host name names this machine: ".", "localhost", an address of
// the loopback network (127.x.x.x), or this machine's own host name or its
// first label, ignoring ASCII case.
bool IsLocalHostName(std::string_view name);
