/*
 * Writes the description's accounts as the server's account list, refusing a description without
 * accounts before any folder or file is created.
 */
#include "tools/collection/collection_outputs.h"

#include "tools/collection/account_list.h"

bool WriteAccountList(const CollectionDescription& description, const BuiltCollection&,
                      const std::filesystem::path& folder, std::string& error)
{
    if (description.accounts.empty()) {
        error = "the description has no account";
        return false;
    }
    return WriteOutputFile(folder / kServerFolder / kAccountListFile, AccountListText(description.accounts), error);
}
