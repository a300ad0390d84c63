// What the reference server reads of the collection: its data folder (the
// "server" folder of qvro-collection's output) with the catalogue, the page
// store and the frequency table with its version, checked to agree.
#pragma once

#include "tools/collection/page_store.h"
#include "tools/collection/server_catalogue.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

private:
    CollectionData(ServerCatalogue catalogue, PageStore pages)
        : m_catalogue(std::move(catalogue))
        , m_pages(std::move(pages))
    {
    }

    ServerCatalogue m_catalogue;
    PageStore m_pages;
    uint32_t m_frequencyVersion = 0;
    std::vector<uint8_t> m_frequencyTable;
};
