// The result of a catalogue list operation: books, sub-books or rolls in
// file order, each with its number, first page and name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CCatalogEntry {
    int32_t number = 0;    // book or roll number
    int32_t firstPage = 0; // 0 when it has no pages
    std::u16string name;
};

struct CCatalogList {
    std::vector<CCatalogEntry> entries;

    int32_t Count() const { return static_cast<int32_t>(entries.size()); }
};
