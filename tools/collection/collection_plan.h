// Numbers the collection: books and sub-books in catalogue order (a book's
// sub-books follow it), rolls in page order, and every page by sheet and
// side (page number = sheet x 4 + side). Each series starts on a sheet of
// its own thousand, so that its pages share one block of the frequency
// table; each book with rolls opens with a cover on side f of a sheet of its
// own, and each roll starts on side a of a new sheet.
#pragma once

#include "tools/collection/collection_description.h"
#include "tools/collection/page_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kSheetsPerSeries = 1000;
inline constexpr uint32_t kSideA = 0;
inline constexpr uint32_t kSideB = 1;
inline constexpr uint32_t kSideF = 2;

struct PlannedBook {
    int number = 0;      // from 1, the record order of the catalogue
    int parent = 0;      // book number of the parent, 0 for a top-level book
    int series = 0;      // 1 to 3
    int section = 0;     // 1 to 12
    int firstRoll = 0;   // rolls of the book, for a parent those of its sub-books
    int lastRoll = 0;
    uint32_t firstPage = 0;
    uint32_t lastPage = 0;
    const BookDescription* description = nullptr;
};

struct PlannedRoll {
    int number = 0; // from 1, in page order
    int book = 0;   // the book (or sub-book) that owns it
    uint32_t firstPage = 0;
    uint32_t lastPage = 0;
    const RollDescription* description = nullptr;
};

enum class PageKind { Cover, Text };

struct PlannedPage {
    uint32_t pageNumber = 0;
    PageKind kind = PageKind::Text;
    int book = 0;      // the book (or sub-book) whose text it is
    int roll = 0;
    int rollInBook = 0; // 1 for the book's first roll
    int leaf = 0;       // sheet of the roll, from 1; 0 for a cover
    int columns = 0;    // grid of a text page
    int rows = 0;
    uint32_t mainBase = 0;  // running numbers before the page's first character
    uint32_t smallBase = 0;
    PageItems items;

    uint32_t Sheet() const { return pageNumber / 4; }
    uint32_t Side() const { return pageNumber & 3; }
};

struct CollectionPlan {
    std::vector<PlannedBook> books; // book b is books[b - 1]
    std::vector<PlannedRoll> rolls; // roll r is rolls[r - 1]
    std::vector<PlannedPage> pages; // ascending page numbers

    const PlannedBook& Book(int number) const { return books[static_cast<size_t>(number - 1)]; }
    const PlannedRoll& Roll(int number) const { return rolls[static_cast<size_t>(number - 1)]; }
};

// The plan, or nothing with a message when a series runs out of sheets or a
// roll out of running numbers (16 bits).
std::optional<CollectionPlan> PlanCollection(const CollectionDescription& description, std::string& error);
