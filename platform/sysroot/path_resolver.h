// Resolution of the Windows-style relative paths that the system's code and
// data carry ("Database\Qvro.mdb", "dll\folioc.dll", "4\ok1.bmp") to a file
// below a base folder on a case-sensitive file system.
//
// The path is split at '\' and '/'; empty and "." components are skipped.
// Each component is looked up in the folder reached so far: the exact name
// first, then a name equal to it ignoring ASCII case (when several are, the
// smallest in byte order, so the choice does not depend on the order of the
// folder listing). From the first component that matches nothing on, the
// rest of the path is kept as written, so that a file or folder can be
// created there.
//
// Outside text can never leave the base folder: a path that is absolute
// (starts with a separator, so UNC names too), names a drive ("C:",
// "c:\x", or any component holding ':'), holds a ".." component or a NUL
// byte, is refused.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace plat {

// The resolved path below base (base itself for an empty path), or nothing
// when the path is refused.
std::optional<std::filesystem::path> ResolvePath(const std::filesystem::path& base, std::string_view relative);

} // namespace plat
