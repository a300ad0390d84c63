/*
 * Keeps the waiting timers in two mirrored maps, one ordered by due time and sequence, one by id,
 * so adding and removing must touch both.
 */
#include "platform/html/timer_queue.h"

#include <algorithm>

namespace plat {

uint32_t TimerQueue::Add(uint32_t delayMs)
{
    if (m_due.size() >= kMaxTimers)
        return 0;
    uint32_t id = m_nextId;
    m_nextId = m_nextId == UINT32_MAX / 2 ? 1 : m_nextId + 1;
    // After the ids wrap, an old timer may still hold one, so taken ids are skipped; the cap on
    // timers guarantees a free one.
    while (m_byId.count(id))
        id = id == UINT32_MAX / 2 ? 1 : id + 1;
    std::pair<uint64_t, uint64_t> key{m_now + delayMs, m_sequence++};
    m_due.emplace(key, id);
    m_byId.emplace(id, key);
    return id;
}

bool TimerQueue::Cancel(uint32_t id)
{
    auto found = m_byId.find(id);
    if (found == m_byId.end())
        return false;
    m_due.erase(found->second);
    m_byId.erase(found);
    return true;
}

std::optional<uint64_t> TimerQueue::NextDelay() const
{
    if (m_due.empty())
        return std::nullopt;
    uint64_t due = m_due.begin()->first.first;
    return due > m_now ? due - m_now : 0;
}

std::optional<uint32_t> TimerQueue::PopDue(uint64_t until)
{
    if (m_due.empty() || m_due.begin()->first.first > until)
        return std::nullopt;
    auto first = m_due.begin();
    uint32_t id = first->second;
    // The clock stops at this timer's due time rather than at until, so a timer added next counts
    // from there. An overdue timer does not turn it back.
    m_now = std::max(m_now, first->first.first);
    m_byId.erase(id);
    m_due.erase(first);
    return id;
}

void TimerQueue::AdvanceTo(uint64_t until)
{
    m_now = std::max(m_now, until);
}

} // namespace plat
