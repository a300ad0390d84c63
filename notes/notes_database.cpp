/*
 * Resolves the place of the notes database, creates its folder when the file is missing, and hands
 * the open connection to the caller, who owns it. Both failure paths show their message before
 * returning null, so a caller need not report it again.
 */
#include "notes/notes_database.h"

#include "platform/msgbox/message_box.h"
#include "platform/sysroot/path_resolver.h"

#include <system_error>

namespace {

// The platform's box names the program whose data it is about.
constexpr const char* kCaption = "Lorvane";

} // namespace

void ShowNotesDatabaseError(const std::string& description)
{
    plat::PlatformMessageBox(nullptr, description.c_str(), kCaption, plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

std::unique_ptr<plat::Database> OpenNotesDatabase(const std::filesystem::path& installRoot)
{
    std::optional<std::filesystem::path> path = plat::ResolvePath(installRoot, kNotesDatabasePath);
    // An empty root is refused whatever ResolvePath gave back, before any folder is created.
    if (!path || installRoot.empty()) {
        ShowNotesDatabaseError("The notes database cannot be found: there is no installation folder.");
        return nullptr;
    }
    std::error_code error;
    bool present = std::filesystem::exists(*path, error);
    if (!present)
        std::filesystem::create_directories(path->parent_path(), error);

    auto database = std::make_unique<plat::Database>();
    // OpenOrCreate is used only when no file was found.
    plat::DbResult result = database->Open(*path, present ? plat::DbOpenMode::OpenExisting : plat::DbOpenMode::OpenOrCreate);
    if (!result.ok()) {
        ShowNotesDatabaseError("The notes database " + path->string() + " cannot be opened: " + result.description + ".");
        return nullptr;
    }
    return database;
}
