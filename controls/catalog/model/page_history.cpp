/*
 * Keeps visited pages in a circular array, where the start slot and the count mark the live
 * entries. A push searches them first and appends only an unknown page; back and forward steps
 * move the cursor alone.
 */
#include "controls/catalog/model/page_history.h"

CPageHistory::~CPageHistory() = default;

int16_t CPageHistory::DistanceFromStart(int16_t slot) const
{
    // With start 9, slot 2 is 2 - 9 + 12 = 5 entries on.
    return static_cast<int16_t>(slot < m_start ? slot - m_start + kSlots : slot - m_start);
}

bool CPageHistory::Find(int32_t page)
{
    for (int16_t i = 0; i < m_count; ++i) {
        int16_t slot = static_cast<int16_t>((m_start + i) % kSlots);
        if (m_slots[slot] == page) {
            m_cursor = slot;
            return true;
        }
    }
    return false;
}

void CPageHistory::Push(int32_t page)
{
    if (Find(page))
        return;
    // Lowering the count drops the entries ahead, and must precede the full check.
    if (m_cursor != -1)
        m_count = static_cast<int16_t>(DistanceFromStart(m_cursor) + 1);
    // In a full ring the next slot holds the oldest entry, so the start moves past it.
    if (m_count == kSlots)
        m_start = static_cast<int16_t>((m_start + 1) % kSlots);
    else
        ++m_count;
    // From -1 the first push lands in slot 0, the initial start.
    m_cursor = static_cast<int16_t>((m_cursor + 1) % kSlots);
    m_slots[m_cursor] = page;
}

const int32_t* CPageHistory::Forward()
{
    if (AtEnd())
        return nullptr;
    m_cursor = static_cast<int16_t>((m_cursor + 1) % kSlots);
    return &m_slots[m_cursor];
}

const int32_t* CPageHistory::Back()
{
    if (AtBegin())
        return nullptr;
    m_cursor = static_cast<int16_t>(m_cursor == 0 ? kSlots - 1 : m_cursor - 1);
    return &m_slots[m_cursor];
}

bool CPageHistory::AtEnd() const
{
    return m_cursor == -1 || DistanceFromStart(m_cursor) + 1 == m_count;
}

bool CPageHistory::AtBegin() const
{
    return m_cursor == -1 || m_cursor == m_start;
}

int32_t CPageHistory::HistoryBits() const
{
    return (AtBegin() ? 0 : kCanGoBack) | (AtEnd() ? 0 : kCanGoForward);
}
