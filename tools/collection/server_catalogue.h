// The server's catalogue, "catalogue.txt": the books (sub-books after their
// parent) and rolls of the collection with their page ranges and names, as
// UTF-8 text with one tab-separated record per line:
//   book NUMBER PARENT SERIES SECTION FIRSTROLL LASTROLL FIRSTPAGE LASTPAGE NAME AUTHOR DYNASTY
//   roll NUMBER BOOK FIRSTPAGE LASTPAGE NAME
// Lines starting with '#' are comments. Numbers run from 1 in file order;
// rolls come in ascending, non-overlapping page ranges.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kServerCatalogueFile = "catalogue.txt";

struct ServerCatalogueBook {
    int number = 0;
    int parent = 0; // 0 for a top-level book
    int series = 0;
    int section = 0;
    int firstRoll = 0;
    int lastRoll = 0;
    uint32_t firstPage = 0;
    uint32_t lastPage = 0;
    std::u16string name;
    std::u16string author;
    std::u16string dynasty;
};

struct ServerCatalogueRoll {
    int number = 0;
    int book = 0;
    uint32_t firstPage = 0;
    uint32_t lastPage = 0;
    std::u16string name;
};

std::string ServerCatalogueText(const std::vector<ServerCatalogueBook>& books, const std::vector<ServerCatalogueRoll>& rolls);

class ServerCatalogue {
public:
    // Nothing with a message naming the line when the text breaks the
    // format or its numbers, links or ranges do not agree.
    static std::optional<ServerCatalogue> Parse(std::string_view text, std::string& error);
    static std::optional<ServerCatalogue> Load(const std::filesystem::path& file, std::string& error);

    const std::vector<ServerCatalogueBook>& Books() const { return m_books; }
    const std::vector<ServerCatalogueRoll>& Rolls() const { return m_rolls; }
    const ServerCatalogueBook* Book(int number) const;
    const ServerCatalogueRoll* Roll(int number) const;
    // The roll whose range holds the page, or null.
    const ServerCatalogueRoll* RollOfPage(uint32_t pageNumber) const;

private:
    std::vector<ServerCatalogueBook> m_books;
    std::vector<ServerCatalogueRoll> m_rolls;
};
