// What the reference server reads of the collection: its data folder (the
// "server" folder of qvro-collection's output) with the catalogue, the page
// store and the frequency table with its version, checked to agree, the
// dictionary, the variant table and the accounts.
#pragma once

#include "search/char_trans_table.h"
#include "tools/collection/collection_description.h"
#include "tools/collection/dictionary_store.h"
#include "tools/collection/page_store.h"
#include "tools/collection/server_catalogue.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The server's copy of the variant table, the same bytes as the reader's
// "Database\HzTrans.txt".
inline constexpr const char* kServerVariantTableFile = "HzTrans.txt";

class CollectionData {
public:
    // Nothing with a message when a file is missing or damaged, when a page
    // lies in no roll or a roll's first or last page is missing, or when the
    // frequency table has no block for a page.
    static std::optional<CollectionData> Open(const std::filesystem::path& folder, std::string& error);

    const ServerCatalogue& Catalogue() const { return m_catalogue; }
    const PageStore& Pages() const { return m_pages; }
    uint32_t FrequencyVersion() const { return m_frequencyVersion; }
    // The file bytes of "qvro.frq", as the server delivers them.
    const std::vector<uint8_t>& FrequencyTable() const { return m_frequencyTable; }
    const DictionaryStore& Dictionary() const { return m_dictionary; }
    const CCharTransTable& Variants() const { return m_variants; }
    // In file order; the first is the stand-alone account.
    const std::vector<AccountDescription>& Accounts() const { return m_accounts; }

private:
    CollectionData(ServerCatalogue catalogue, PageStore pages, DictionaryStore dictionary)
        : m_catalogue(std::move(catalogue))
        , m_pages(std::move(pages))
        , m_dictionary(std::move(dictionary))
    {
    }

    ServerCatalogue m_catalogue;
    PageStore m_pages;
    DictionaryStore m_dictionary;
    CCharTransTable m_variants;
    std::vector<AccountDescription> m_accounts;
    uint32_t m_frequencyVersion = 0;
    std::vector<uint8_t> m_frequencyTable;
};
