// Handing what a page view copied to the external editor the user chose.
// The editor is named by its absolute path in the registry setting (BROWSER
// EditorPath); it is never looked for by name on the search path. The
// copied text or picture goes into a new file below the system's temporary
// folder, and the editor is started with that file as its one argument, by
// argument vector, without a shell.
#pragma once

#include "platform/window_handle.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

enum class EditorStart {
    Started,
    NotSet,        // no setting, or it names no absolute path of a file
    NothingToOpen, // nothing was copied
    FileFailed,    // the temporary file could not be written
    StartFailed,   // the program did not start
};

// The editor of the setting when it is an absolute path of an existing
// regular file; nothing otherwise.
std::optional<std::filesystem::path> ExternalEditorPath();

// Writes the contents into a new file with the extension (".txt", ".bmp")
// below the temporary folder and starts the editor with it. Without an
// editor, or when writing or starting fails, the user is told in a message
// box owned by `owner`; empty contents start nothing and say nothing. The
// editor runs on by itself; the file is left for it.
EditorStart OpenInExternalEditor(plat::HWND owner, std::span<const uint8_t> contents, std::string_view extension);
