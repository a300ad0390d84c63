/*
 * Gathers the built dictionary entries and writes them as the server's dictionary store, encoding
 * the whole store in memory first, so that a refused set of entries leaves no file.
 */
#include "tools/collection/collection_outputs.h"

#include "tools/collection/dictionary_store.h"

bool WriteDictionaryStore(const CollectionDescription&, const BuiltCollection& built,
                          const std::filesystem::path& folder, std::string& error)
{
    std::vector<StoredDictionaryEntry> entries;
    for (const BuiltDictionaryEntry& entry : built.dictionary)
        entries.push_back({ entry.character, entry.entry });
    std::optional<std::vector<uint8_t>> bytes = DictionaryStoreBytes(std::move(entries));
    // A null result does not tell the two causes apart, so the message names both.
    if (!bytes) {
        error = "a character has two entries, or the entries pass 4 GiB";
        return false;
    }
    return WriteOutputFile(folder / kServerFolder / kDictionaryStoreFile, *bytes, error);
}
