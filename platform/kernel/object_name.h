// How the names of kernel objects become file names.
//
// Every named event, mutex, file mapping and pipe of this user is a file in
// the runtime folder of the system root (plat::RuntimeFolder: mode 0700,
// owned by this user); each object file is mode 0600. An object name is any
// text the caller chooses; it never becomes a path: letters, digits, '-' and
// '_' stay, every other byte is written as %XX, so no separator and no ".."
// can appear, and a name too long for a file (or a socket address) is cut
// and completed by a hash of the whole name. Names are case-sensitive, as
// the platform's object names were.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// The file name (no folder) of the object of the given kind ("event",
// "mutex", ...) and name; empty for an empty name. Never longer than
// kMaxObjectFileName bytes.
std::string KernelObjectFileName(std::string_view kind, std::string_view name);

inline constexpr std::size_t kMaxObjectFileName = 80;

} // namespace plat
