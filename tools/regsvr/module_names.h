// The control modules by their names in the Windows layout of the
// installation ("dll\folioc.dll", "dll\Plavex.ocx") and by the files that
// hold them here. Our module files keep the folder of the layout; only the
// file name changes: "<name>.so", without a "lib" prefix.
#pragma once

#include <string>
#include <string_view>

// The file name that holds the module of that layout file name, ignoring
// case; a name that is not in the table is returned as it is.
std::string ModuleFileName(std::string_view layoutName);

// The path with its last component (after the last '\' or '/') mapped by
// ModuleFileName.
std::string ModulePathForLayout(std::string_view layoutPath);
