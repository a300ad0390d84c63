// Where the registrar finds the module named on its command line. The last
// component is first mapped from the Windows layout to our file name
// (module_names.h); then:
//   - an absolute path ("/opt/...") is that file;
//   - a path with a drive ("C:\QVRO\dll\folioc.dll") lies below the system
//     root, where every drive of the machine lies;
//   - a relative path ("dll\folioc.dll") lies below the installation folder
//     (the registry value BROWSER RootPath, itself absolute, with a drive
//     or below the root), or else below the root's system folder.
// Names below a folder are matched ignoring case and can never leave it.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// The installation folder, or nothing when the value is missing or no text.
std::optional<std::filesystem::path> InstallationFolder();

// An existing regular file, or nothing.
std::optional<std::filesystem::path> LocateModule(std::string_view argument);
