// What every client of the server reads and nobody changes while it runs:
// the collection of the data folder, its text index and the accounts with
// their passwords.
#pragma once

#include "tools/collection/collection_data.h"
#include "tools/qvroserver/account_book.h"
#include "tools/qvroserver/text_index.h"

#include <filesystem>
#include <memory>
#include <string>

struct ServerLibrary {
    CollectionData data;
    TextIndex index;
    AccountBook accounts;

    // Opens the data folder, builds the index and reads the passwords of the
    // folder's password file, making those it lacks. Nothing with a message
    // when any of it fails.
    static std::unique_ptr<ServerLibrary> Open(const std::filesystem::path& folder, std::string& error);
};
