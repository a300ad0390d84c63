/*
 * Writes the copied bytes to a temporary file and starts the configured editor on it. The steps
 * run in a fixed order: find the editor, refuse empty contents, write the file, start the process.
 * A failure at one step ends the call with its own result, and a file already written is removed
 * again if the editor does not start.
 */
#include "controls/pageview/view/external_editor.h"

#include "controls/pageview/view/page_view_messages.h"

#include "common/registry_settings.h"
#include "platform/kernel/process.h"
#include "platform/sysroot/sysroot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace {

// A new file of our own (created exclusively, mode 0600) holding the
// contents; nothing when it could not be written whole.
std::optional<std::filesystem::path> WriteTemporaryFile(std::span<const uint8_t> contents, std::string_view extension)
{
    const std::filesystem::path folder = plat::TempFolder();
    if (folder.empty())
        return std::nullopt;
    // mkstemps replaces the six X in place, so name must be writable and afterwards holds the real
    // path. The X must stand directly before the suffix, whose length is passed along: 4 for
    // ".txt".
    std::string name = (folder / "qvro-copy-XXXXXX").string();
    name += extension;
    const int fd = mkstemps(name.data(), static_cast<int>(extension.size()));
    if (fd < 0)
        return std::nullopt;
    size_t written = 0;
    // write may take only part of the data or be interrupted by a signal, so the loop goes on from
    // the bytes already written.
    while (written < contents.size()) {
        const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // close can report a write error that came late, so its result counts as well.
    const bool closed = close(fd) == 0;
    if (written != contents.size() || !closed) {
        unlink(name.c_str());
        return std::nullopt;
    }
    return std::filesystem::path(name);
}

} // namespace

std::optional<std::filesystem::path> ExternalEditorPath()
{
    std::string text;
    if (ReadEditorPath(text) != 1 || text.empty())
        return std::nullopt;
    const std::filesystem::path path(text);
    std::error_code error;
    if (!path.is_absolute() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    return path;
}

EditorStart OpenInExternalEditor(plat::HWND owner, std::span<const uint8_t> contents, std::string_view extension)
{
    // Looked up before the contents are checked: without an editor the user gets the message even
    // when nothing was copied.
    const std::optional<std::filesystem::path> editor = ExternalEditorPath();
    if (!editor) {
        ShowPageViewMessage(owner, kNoEditorText);
        return EditorStart::NotSet;
    }
    if (contents.empty())
        return EditorStart::NothingToOpen;
    const std::optional<std::filesystem::path> file = WriteTemporaryFile(contents, extension);
    if (!file) {
        ShowPageViewMessage(owner, kEditorFailedText);
        return EditorStart::FileFailed;
    }
    plat::Process process = plat::Process::Start({ *editor, { file->string() }, {}, std::nullopt });
    if (!process) {
        std::error_code error;
        // The error_code form does not throw, so the message and the result still follow if the
        // removal fails.
        std::filesystem::remove(*file, error);
        ShowPageViewMessage(owner, kEditorFailedText);
        return EditorStart::StartFailed;
    }
    // The editor outlives this call; closing the handle leaves it running
    // and has it reaped when it ends.
    process.Close();
    return EditorStart::Started;
}
