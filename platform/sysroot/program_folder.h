// The folder of the running program's file, where an installed program finds
// the files of its installation (its settings file, data, pages and
// pictures), as the original programs took the folder of their module file.
// An installation lies below the system root (sysroot.h) and holds the
// program file itself, so the folder is the installation folder.
#pragma once

#include <filesystem>

namespace plat {

// The absolute folder of the running program's file (symbolic links
// resolved); empty when the system cannot tell it.
std::filesystem::path ProgramFolder();

} // namespace plat
