// Where the reader is in the collection, for the catalogue control and its
// tree: which series, section, book and roll hold the current page, whether
// books and rolls lie before and after it, the path text that names the
// position, the pages visited, and the lists of books, sub-books and rolls.
//
// Everything comes from the catalogue files below the installation folder
// (catalog_files.h), opened afresh by each operation; nothing is cached and
// nothing is written. Book and roll numbers are record positions from 1.
// Missing or damaged files make the lookups find nothing: Locate keeps the
// position it had, lists are empty or null, first-page lookups give 0.
#pragma once

#include "controls/catalog/model/catalog_list.h"
#include "controls/catalog/model/page_history.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct CatalogPageRange {
    int32_t first = 0;
    int32_t last = 0;
};

class CCatalogModel {
public:
    // Position flags (the control's PagePos).
    static constexpr int32_t kNextRoll = 0x04;
    static constexpr int32_t kPrevRoll = 0x08;
    static constexpr int32_t kNextBook = 0x10;
    static constexpr int32_t kPrevBook = 0x20;

    // The installation folder; the catalogue lies in its "database" folder.
    void SetRoot(const std::filesystem::path& installationFolder);

    // Moves to the page and returns the position flags. The book, series,
    // section and roll are those of the roll that holds the page; when no
    // roll holds it they stay as they were. The page is pushed onto the
    // history either way.
    int32_t Locate(int32_t page);

    int32_t CurrentPage() const { return m_currentPage; }
    int32_t PagePos() const { return m_pagePos; }
    int32_t Series() const { return m_series; }
    int32_t Section() const { return m_section; }
    int32_t Book() const { return m_book; } // 0 before the first page found
    int32_t FirstRoll() const { return m_firstRoll; }
    int32_t LastRoll() const { return m_lastRoll; }
    int32_t Roll() const { return m_roll; }
    // The book's first page and the last page of its last roll.
    CatalogPageRange BookPages() const { return m_bookPages; }
    CatalogPageRange RollPages() const { return m_rollPages; }
    std::u16string_view SeriesName() const;
    std::u16string_view SectionName() const;
    // At most 127 units; a sub-book's is its parent's name and its own.
    const std::u16string& BookName() const { return m_bookName; }
    const std::u16string& RollName() const { return m_rollName; }
    // The hex text of the path (see catalog_text.h).
    const std::u16string& PathText() const { return m_pathText; }

    // The first page of a book or roll, 0 when there is no such record.
    int32_t BookFirstPage(int32_t book) const;
    int32_t RollFirstPage(int32_t roll) const;

    // History steps: the page stepped to, or 0 when there is none.
    int32_t HistoryForward();
    int32_t HistoryBack();
    // CPageHistory::kCanGoBack and kCanGoForward as they apply now.
    int32_t HistoryBits() const { return m_history.HistoryBits(); }

    // The top-level books of a section in file order (an empty list when
    // there are none); the sub-books of a book and the rolls of a book that
    // are not hidden, or null when there are none. Names longer than 255
    // units are cut.
    std::unique_ptr<CCatalogList> ListBooks(int32_t section) const;
    std::unique_ptr<CCatalogList> ListSubBooks(int32_t book) const;
    std::unique_ptr<CCatalogList> ListRolls(int32_t book) const;

    // Tree selections: the path text becomes that of the series, the
    // section (with its series) or the book (its own name); the current
    // page, book, roll and flags stay. SelectSeries and SelectSection also
    // make the series (and section) current. SelectBook returns the book's
    // first page, 0 (path unchanged) when there is no such record.
    void SelectSeries(int32_t series);
    void SelectSection(int32_t section);
    int32_t SelectBook(int32_t book);

private:
    struct FoundRoll {
        int32_t position = -1; // record position from 1, -1 when none holds the page
        int32_t book = 0;
    };

    FoundRoll FindBookOfPage(int32_t page) const;
    bool ReadBook(int32_t book);
    void FindRoll(int32_t page);
    void BuildPath();

    std::filesystem::path m_root;
    int32_t m_series = 0;
    int32_t m_section = 0;
    int32_t m_book = 0;
    int32_t m_firstRoll = 0;
    int32_t m_lastRoll = 0;
    CatalogPageRange m_bookPages;
    std::u16string m_bookName;
    int32_t m_roll = 0;
    CatalogPageRange m_rollPages;
    int32_t m_currentPage = 0;
    int32_t m_pagePos = 0;
    std::u16string m_pathText;
    CPageHistory m_history;
    std::u16string m_rollName;
};
