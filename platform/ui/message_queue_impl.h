// Inside the windowing layer: a thread's message queue and the stages of
// taking a message from it. Not for use outside platform/ui.
#pragma once

#include "platform/ui/input.h"
#include "platform/ui/ui_types.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace plat {

// Posted messages, the quit request and raw input of one thread. Posting
// and pushing input work from any thread and wake the owner.
class MessageQueue {
public:
    MessageQueue();
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    std::thread::id Owner() const { return m_owner; }

    void Post(const MSG& message);
    void PostQuit(int exitCode);
    void PushInput(const InputEvent& event);
    void Wake();

    // Owner thread only.
    bool TakePosted(MSG* out, HWND filter, UINT first, UINT last, bool remove);
    bool QuitPending(int* exitCode, bool remove);
    bool TakeInput(InputEvent* out);
    bool HasInput() const;
    bool HasPosted() const;
    int WakeDescriptor() const { return m_wakeFd; }
    void ClearWake();

private:
    std::thread::id m_owner;
    mutable std::mutex m_mutex;
    std::deque<MSG> m_posted;
    std::deque<InputEvent> m_input;
    bool m_quit = false;
    int m_quitCode = 0;
    int m_wakeFd = -1;
};

// True when a message of the filter (hwnd null: any window or none; first
// and last 0: any message) matches.
bool MatchesFilter(const MSG& message, HWND filter, UINT first, UINT last);

// The stages of GetMessage and PeekMessage after the posted messages and
// the quit request, each on the calling thread.
// Input: the next raw event as a message; false when none is left (events
// that yield no message, such as the moves of a caption drag, are used up).
bool TakeInputMessage(MSG* out, bool remove);
// Paint: a visible window of the thread with something to paint. The
// message stays until the window is validated.
bool FindPaintMessage(HWND filter, MSG* out);
// Timers: the first timer that is due; it is re-armed when removed.
bool TakeDueTimer(HWND filter, bool remove, MSG* out);
std::optional<std::int64_t> NextTimerDue();
// Hands drawing done since the last call to the backend.
void FlushPresents();
// After a button-up outside the capture window: the release it asked for.
void FinishCaptureRelease(HWND handled);
// How many messages the threads took so far (to tell a busy thread from an
// idle one).
std::uint64_t MessagesTaken();

} // namespace plat
