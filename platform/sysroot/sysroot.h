// The root folder below which every machine location of the system lies:
// the drive the original programs were installed on, the Windows and system
// folders, the fonts folder, the program-files folder, the registry store,
// temporary files and the per-user folder of named kernel objects.
//
// The root comes from SetSystemRoot when a process (a test) has set one, else
// from the environment variable QVRO_SYSROOT. It must be an absolute path.
// There is no default: with neither set, or with a relative path, there is
// no root, SystemRoot() is empty, every folder function below returns an
// empty path and what builds on them fails; SystemRootProblem() says why in
// a sentence a program can show before it ends. This keeps a program or a
// test that forgot its root from writing into some folder of the machine.
#pragma once

#include <filesystem>
#include <string>

namespace plat {

// The root in force, absolute and without a trailing separator; empty when
// there is none.
std::filesystem::path SystemRoot();

// Sets the root for this process, taking precedence over QVRO_SYSROOT. An
// empty path goes back to the environment variable.
void SetSystemRoot(const std::filesystem::path& root);

// Empty while a root is in force, else what is wrong, for the user.
std::string SystemRootProblem();

// Named folders below the root. These return the path and create nothing;
// whoever writes into them (the installer, the registry store) creates what
// it needs:
std::filesystem::path WindowsFolder();      // <root>/windows
std::filesystem::path SystemFolder();       // <root>/windows/system
std::filesystem::path FontsFolder();        // <root>/windows/fonts
std::filesystem::path ProgramFilesFolder(); // <root>/program files
std::filesystem::path RegistryFolder();     // <root>/registry

// Working folders, created on first use; empty when that fails.
std::filesystem::path TempFolder();         // <root>/temp
// <root>/run/user-<uid>: where named kernel objects of this user live. It
// is created with mode 0700; an existing one must be a real folder owned by
// this user (its mode is then narrowed to 0700), else the result is empty.
std::filesystem::path RuntimeFolder();

} // namespace plat
