// The notes database: one file below the installation folder that holds a
// notes table for every user who has logged on. The reader opens it once at
// start-up and keeps it open until it ends.
#pragma once

#include "platform/db/database.h"

#include <filesystem>
#include <memory>
#include <string>

// Where the file lies below the installation folder.
inline constexpr const char* kNotesDatabasePath = "Database\\Qvro.mdb";

// Opens the file below installRoot read-write, or creates it (and its
// folder) when it is missing. A file that is there but is not a database is
// refused and left as it was. On failure the reason is shown in the
// platform's message box (exclamation icon) and the result is null.
std::unique_ptr<plat::Database> OpenNotesDatabase(const std::filesystem::path& installRoot);

// Shows the description of a failure of the notes database in the
// platform's message box with the exclamation icon.
void ShowNotesDatabaseError(const std::string& description);
