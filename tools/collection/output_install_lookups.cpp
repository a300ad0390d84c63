/*
 * Builds the lookup lists from the description and writes them below the install's database
 * folder.
 */
#include "tools/collection/collection_outputs.h"

#include "tools/collection/lookup_lists.h"

bool WriteInstallLookupFiles(const CollectionDescription& description, const BuiltCollection&,
                             const std::filesystem::path& folder, std::string& error)
{
    std::optional<LookupSetDescription> lists = BuildLookupLists(description, error);
    // BuildLookupLists was given the error to fill; the writer below returns only success, so its
    // message is made here.
    if (!lists)
        return false;
    std::filesystem::path input = folder / kInstallFolder / kInstallDatabaseFolder / kInstallLookupFolder;
    if (!WriteLookupFileSet(input, *lists)) {
        error = input.string() + ": the lookup files cannot be written";
        return false;
    }
    return true;
}
