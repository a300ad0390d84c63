/*
 * Loads the data folder of the server and lets it through only if its parts fit together. Open
 * reads the catalogue and the page store first and compares them, then loads the dictionary, the
 * accounts, the variant table, the frequency table and its version. The first problem ends the
 * loading with a message, so a caller gets either a complete object or none.
 */
#include "tools/collection/collection_data.h"

#include "search/record_decipher.h"
#include "tools/collection/account_list.h"
#include "tools/collection/frequency_version.h"
#include "tools/collection/input_files.h"

namespace {

// 10000 blocks cover every page number of seven-digit sheets.
constexpr std::uintmax_t kMaxFrequencyTableBytes = 10000 * kFrequencyBlockBytes;
constexpr std::uintmax_t kMaxVersionFileBytes = 4096;

// Every stored page must lie in a roll, and every roll must have its first and last page in the
// store. Pages missing between the two ends are accepted, so a roll from 6 to 9 may lack page 7.
bool Consistent(const ServerCatalogue& catalogue, const PageStore& pages, std::string& error)
{
    for (uint32_t page : pages.PageNumbers()) {
        if (!catalogue.RollOfPage(page)) {
            error = "page " + std::to_string(page) + " lies in no roll";
            return false;
        }
    }
    for (const ServerCatalogueRoll& roll : catalogue.Rolls()) {
        if (!pages.Has(roll.firstPage) || !pages.Has(roll.lastPage)) {
            error = "the first or last page of roll " + std::to_string(roll.number) + " is not in the page store";
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<CollectionData> CollectionData::Open(const std::filesystem::path& folder, std::string& error)
{
    std::optional<ServerCatalogue> catalogue = ServerCatalogue::Load(folder / kServerCatalogueFile, error);
    if (!catalogue)
        return std::nullopt;
    std::optional<PageStore> pages = PageStore::Load(folder / kPageStoreFile, error);
    if (!pages)
        return std::nullopt;
    if (!Consistent(*catalogue, *pages, error)) {
        error = folder.string() + ": " + error;
        return std::nullopt;
    }
    std::optional<DictionaryStore> dictionary = DictionaryStore::Load(folder / kDictionaryStoreFile, error);
    if (!dictionary)
        return std::nullopt;
    std::optional<std::vector<AccountDescription>> accounts = LoadAccountList(folder / kAccountListFile, error);
    if (!accounts)
        return std::nullopt;
    // The constructor takes only the three parts loaded as whole objects; the remaining members
    // are filled in below, before the object is handed out.
    CollectionData data(std::move(*catalogue), std::move(*pages), std::move(*dictionary));
    data.m_accounts = std::move(*accounts);
    std::filesystem::path variants = folder / kServerVariantTableFile;
    if (!data.m_variants.Load(variants)) {
        error = variants.string() + ": cannot be read as a variant table";
        return std::nullopt;
    }

    std::filesystem::path table = folder / kFrequencyTableFile;
    if (!ReadInputFile(table, kMaxFrequencyTableBytes, data.m_frequencyTable, error))
        return std::nullopt;
    size_t blocks = data.m_frequencyTable.size() / kFrequencyBlockBytes;
    const std::vector<uint32_t>& numbers = data.m_pages.PageNumbers();
    // The last page number is the highest one, so checking it covers all the others. With two
    // blocks, page 4008 passes as 4008 / 4000 = 1, while page 8000 would need a third block. An
    // empty store needs no block at all.
    if (data.m_frequencyTable.size() % kFrequencyBlockBytes != 0
        || (!numbers.empty() && numbers.back() / kPagesPerFrequencyBlock >= blocks)) {
        error = table.string() + ": not whole 512-byte blocks, or no block for the last pages";
        return std::nullopt;
    }

    std::filesystem::path versionFile = folder / kFrequencyVersionFile;
    std::vector<uint8_t> text;
    if (!ReadInputFile(versionFile, kMaxVersionFileBytes, text, error))
        return std::nullopt;
    std::optional<uint32_t> version = ParseFrequencyVersion(AsText(text));
    if (!version) {
        error = versionFile.string() + ": holds no FreqVersion number";
        return std::nullopt;
    }
    data.m_frequencyVersion = *version;
    return data;
}
