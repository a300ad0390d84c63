// The pages the reader visited last, for the catalogue control's back and
// forward buttons: a ring of twelve page numbers with a cursor on the
// current one. Visiting a page that is still in the ring moves the cursor
// back to it instead of adding it again; visiting a new page after stepping
// back drops the pages that lay ahead.
#pragma once

#include <array>
#include <cstdint>

class CPageHistory {
public:
    static constexpr int kSlots = 12;

    // The history bits of the control's HistoryInfo.
    static constexpr int32_t kCanGoBack = 1;
    static constexpr int32_t kCanGoForward = 2;

    virtual ~CPageHistory();

    // Looks for the page among the entries, oldest first; the first entry
    // that holds it becomes the current one.
    bool Find(int32_t page);

    // Records a visit to the page and makes it the current entry.
    void Push(int32_t page);

    // Steps to the next (previous) entry and returns its page, or null when
    // there is none; the pointer stays valid until the next change.
    const int32_t* Forward();
    const int32_t* Back();

    bool AtEnd() const;
    bool AtBegin() const;

    // kCanGoBack and kCanGoForward as they apply now.
    int32_t HistoryBits() const;

private:
    // Slots from the oldest entry to slot, counting round the ring.
    int16_t DistanceFromStart(int16_t slot) const;

    std::array<int32_t, kSlots> m_slots{};
    int16_t m_cursor = -1; // slot of the current page, -1 while empty
    int16_t m_start = 0;   // slot of the oldest entry
    int16_t m_count = 0;   // entries in use
};
