// The control registrar: regsvr [/s] [/u] MODULE
//
// Loads the module (module_locator.h), runs its registration entry (or its
// unregistration entry with /u) and unloads it. /s keeps it silent;
// otherwise it says what happened, on stdout for success and on stderr for
// failure. Options are taken in either letter case and also with '-'.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

enum RegistrarExit : int {
    kRegistrarDone = 0,
    kRegistrarBadArguments = 1,
    kRegistrarCannotLoad = 3,     // no such module, no system root, or not loadable
    kRegistrarNoEntry = 4,        // the module has no registration entry
    kRegistrarEntryFailed = 5,    // the entry returned a failure
};

int RunRegistrar(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
