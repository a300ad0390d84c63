/*
 * Builds the shared library in steps that depend on each other: the collection first, then the
 * index and the password list made from it, and last the accounts. The first failing step ends the
 * opening with a null pointer and a message.
 */
#include "tools/qvroserver/server_library.h"

std::unique_ptr<ServerLibrary> ServerLibrary::Open(const std::filesystem::path& folder, std::string& error)
{
    std::optional<CollectionData> data = CollectionData::Open(folder, error);
    if (!data)
        return nullptr;
    std::optional<TextIndex> index = TextIndex::Build(*data, error);
    if (!index)
        return nullptr;
    std::vector<std::string> users;
    for (const AccountDescription& account : data->Accounts())
        users.push_back(account.user);
    std::optional<std::vector<AccountPassword>> passwords = EnsurePasswords(folder / kPasswordFile, users, error);
    if (!passwords)
        return nullptr;
    std::optional<AccountBook> accounts = AccountBook::Make(data->Accounts(), *passwords);
    // Make takes no error string, so the message is set here.
    if (!accounts) {
        error = "an account has no password";
        return nullptr;
    }
    return std::unique_ptr<ServerLibrary>(new ServerLibrary { std::move(*data), std::move(*index), std::move(*accounts) });
}
