// Bounds the exchanges that a thread makes itself on a channel before the
// receiver runs (the logon and the frequency-table download): a Receive
// waits as long as the peer lives, so a server that is alive but silent
// would hold the thread for ever. When no step completes within the bound,
// the watchdog shuts the channel down, which releases the blocked transfer
// with a short count.
#pragma once

#include "platform/kernel/timeout.h"
#include "search/vel_comm.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class CChannelWatchdog {
public:
    // Null when its thread cannot be created.
    static std::unique_ptr<CChannelWatchdog> Start(CVelComm& channel, plat::Timeout bound);
    // Ends the watch; the channel is left as it is unless the bound passed.
    ~CChannelWatchdog();
    CChannelWatchdog(const CChannelWatchdog&) = delete;
    CChannelWatchdog& operator=(const CChannelWatchdog&) = delete;

    // A step completed: the bound starts again.
    void Progress();
    // Whether the bound passed and the channel was shut down.
    bool Fired() const { return m_fired; }

private:
    CChannelWatchdog(CVelComm& channel, plat::Timeout bound);
    void Watch();

    CVelComm& m_channel;
    plat::Timeout m_bound;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_done = false;
    std::atomic<bool> m_fired { false };
    std::thread m_thread;
};
