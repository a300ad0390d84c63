/*
 * A helper thread sleeps until a deadline that Progress moves forward; if the deadline passes, it
 * sets the fired flag and shuts the channel down.
 */
#include "search/channel_watchdog.h"

#include <system_error>

CChannelWatchdog::CChannelWatchdog(CVelComm& channel, plat::Timeout bound)
    : m_channel(channel)
    , m_bound(bound)
    , m_deadline(std::chrono::steady_clock::now() + bound)
{
}

std::unique_ptr<CChannelWatchdog> CChannelWatchdog::Start(CVelComm& channel, plat::Timeout bound)
{
    std::unique_ptr<CChannelWatchdog> watchdog(new CChannelWatchdog(channel, bound));
    try {
        watchdog->m_thread = std::thread([raw = watchdog.get()] { raw->Watch(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return watchdog;
}

CChannelWatchdog::~CChannelWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_changed.notify_all();
    // Not joinable when Start could not create the thread and drops the object.
    if (m_thread.joinable())
        m_thread.join();
}

void CChannelWatchdog::Progress()
{
    std::lock_guard lock(m_mutex);
    // Needs no notify: Watch wakes at the old deadline, finds the new one ahead and waits again.
    m_deadline = std::chrono::steady_clock::now() + m_bound;
}

void CChannelWatchdog::Watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_done) {
        if (std::chrono::steady_clock::now() >= m_deadline) {
            m_fired = true;
            m_channel.Shutdown();
            return;
        }
        m_changed.wait_until(lock, m_deadline);
    }
}
