/*
 * Keeps a thread's posted messages, quit request and raw input behind one mutex, and hands them
 * out as messages in a fixed order: posted, quit, input, paint, timers. When nothing fits, the
 * retrieval loop flushes presents, asks the backend for input and sleeps until the wake
 * descriptor, a backend descriptor or a deadline ends the wait. Posting only queues, whereas
 * sending and dispatching call the window's procedure directly on the current thread. The last
 * message retrieved is remembered per thread for the time and position queries.
 */
#include "platform/ui/message_queue.h"

#include "platform/ui/backend.h"
#include "platform/ui/messages.h"
#include "platform/ui/message_queue_impl.h"
#include "platform/ui/ui_clock.h"
#include "platform/ui/window_procedure.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_tree.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace plat {

// The queue.

MessageQueue::MessageQueue()
    : m_owner(std::this_thread::get_id())
    , m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

MessageQueue::~MessageQueue()
{
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

void MessageQueue::Wake()
{
    // The descriptor is negative if eventfd failed; the queue then still stores messages but
    // cannot interrupt a wait.
    if (m_wakeFd >= 0) {
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(m_wakeFd, &one, sizeof one);
    }
}

void MessageQueue::ClearWake()
{
    if (m_wakeFd >= 0) {
        std::uint64_t value;
        // One read resets the eventfd counter to zero, so three wakes before it are cleared
        // together. The descriptor is non-blocking, so reading with no wake pending returns at
        // once.
        [[maybe_unused]] ssize_t n = read(m_wakeFd, &value, sizeof value);
    }
}

void MessageQueue::Post(const MSG& message)
{
    {
        std::lock_guard lock(m_mutex);
        m_posted.push_back(message);
    }
    Wake();
}

void MessageQueue::PostQuit(int exitCode)
{
    {
        // The quit is a flag beside the queue, not an entry in it: messages already posted are
        // taken first, and a second call just replaces the exit code.
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_quitCode = exitCode;
    }
    Wake();
}

void MessageQueue::PushInput(const InputEvent& event)
{
    {
        std::lock_guard lock(m_mutex);
        m_input.push_back(event);
    }
    Wake();
}

bool MatchesFilter(const MSG& message, HWND filter, UINT first, UINT last)
{
    // A window filter also accepts messages for the windows below it.
    if (filter && message.hwnd != filter && !IsChild(filter, message.hwnd))
        return false;
    if (first == 0 && last == 0)
        return true;
    return message.message >= first && message.message <= last;
}

bool MessageQueue::TakePosted(MSG* out, HWND filter, UINT first, UINT last, bool remove)
{
    std::lock_guard lock(m_mutex);
    // Scans from the oldest message and leaves those that do not match in place, so they keep
    // their order for a later call with another filter.
    for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
        if (!MatchesFilter(*it, filter, first, last))
            continue;
        *out = *it;
        if (remove)
            m_posted.erase(it);
        return true;
    }
    return false;
}

bool MessageQueue::QuitPending(int* exitCode, bool remove)
{
    std::lock_guard lock(m_mutex);
    if (!m_quit)
        return false;
    *exitCode = m_quitCode;
    if (remove)
        m_quit = false;
    return true;
}

bool MessageQueue::TakeInput(InputEvent* out)
{
    std::lock_guard lock(m_mutex);
    if (m_input.empty())
        return false;
    *out = m_input.front();
    m_input.pop_front();
    return true;
}

bool MessageQueue::HasInput() const
{
    std::lock_guard lock(m_mutex);
    return !m_input.empty();
}

bool MessageQueue::HasPosted() const
{
    std::lock_guard lock(m_mutex);
    return !m_posted.empty() || m_quit;
}

// Sending and posting.

namespace {

thread_local MSG t_currentMessage;
std::atomic<std::uint64_t> g_messagesTaken { 0 };

// Time and cursor position are those of this call: for a posted message the moment of posting, for
// WM_QUIT the moment it is taken from the queue.
MSG Stamped(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    GetCursorPos(&m.pt);
    return m;
}

std::vector<HWND> ThisThreadTopLevels()
{
    // The handles are collected first, so a broadcast calls window procedures only after the
    // enumeration has ended.
    std::vector<HWND> windows;
    EnumWindows([&](HWND w) {
        if (w->thread == std::this_thread::get_id())
            windows.push_back(w);
        return true;
    });
    return windows;
}

// A call limited to one window, or to a range without WM_QUIT, leaves the quit pending for a later
// call.
bool FilterWantsWholeQueue(HWND filter, UINT first, UINT last, UINT message)
{
    if (filter)
        return false;
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

void WaitForWake(MessageQueue& queue, UiBackend& backend)
{
    std::vector<pollfd> fds;
    fds.push_back({ queue.WakeDescriptor(), POLLIN, 0 });
    for (int fd : backend.WaitDescriptors())
        fds.push_back({ fd, POLLIN, 0 });
    // Minus one makes poll wait without limit. Otherwise the nearer time wins: a timer due in 40
    // ms and a backend deadline in 15 ms give 15, and a time already past gives 0. Under a manual
    // clock timers do not shorten the wait.
    std::int64_t timeout = -1;
    if (!CurrentUiClock()->IsManual())
        if (std::optional<std::int64_t> due = NextTimerDue())
            timeout = std::max<std::int64_t>(0, *due - UiNowMs());
    if (std::optional<std::int64_t> deadline = backend.WakeDeadline()) {
        std::int64_t left = std::max<std::int64_t>(0, *deadline - UiSteadyNowMs());
        timeout = timeout < 0 ? left : std::min(timeout, left);
    }
    poll(fds.data(), nfds_t(fds.size()), int(std::min<std::int64_t>(timeout, INT_MAX)));
    // Cleared before the caller looks at the queue again: a message posted earlier is found by
    // that look, and one posted later makes the descriptor readable for the next poll.
    queue.ClearWake();
}

// Takes the next message by the order of message_queue.h; false when none
// is there and wait is false.
bool RetrieveOnce(MSG* out, HWND filter, UINT first, UINT last, bool remove, bool wait, bool* quit)
{
    UiThreadState& thread = ThisUiThread();
    MessageQueue& queue = *thread.queue;
    std::shared_ptr<UiBackend> backend = CurrentUiBackendShared();
    *quit = false;
    for (;;) {
        FinishCaptureRelease(nullptr);
        if (queue.TakePosted(out, filter, first, last, remove))
            return true;
        int exitCode = 0;
        if (FilterWantsWholeQueue(filter, first, last, WM_QUIT) && queue.QuitPending(&exitCode, remove)) {
            *out = Stamped(nullptr, WM_QUIT, WPARAM(exitCode), 0);
            *quit = true;
            return true;
        }
        // Input set aside by an earlier call that this filter rejects blocks further input here,
        // so later input cannot overtake it.
        bool peekedMismatch = thread.peekedInput && !MatchesFilter(*thread.peekedInput, filter, first, last);
        if (!peekedMismatch && TakeInputMessage(out, remove)) {
            if (MatchesFilter(*out, filter, first, last))
                return true;
            // This input did not fit the filter; it is kept for a later call instead of being
            // lost.
            thread.peekedInput = *out;
        }
        if ((first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last))
            if (FindPaintMessage(filter, out))
                return true;
        if ((first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last))
            if (TakeDueTimer(filter, remove, out))
                return true;
        FlushPresents();
        // Messages that this filter rejects still count as pending, so idle is true only when
        // nothing at all is waiting. After a delivery the loop starts over, which puts posted
        // messages first again.
        bool idle = !queue.HasPosted() && !queue.HasInput() && !thread.peekedInput;
        if (backend->DeliverInput(idle))
            continue;
        if (!wait)
            return false;
        WaitForWake(queue, *backend);
    }
}

bool Retrieve(MSG* out, HWND filter, UINT first, UINT last, bool remove, bool wait, bool* quit)
{
    bool taken = RetrieveOnce(out, filter, first, last, remove, wait, quit);
    // Counts each successful retrieval, so a message peeked without removal and then taken counts
    // twice.
    if (taken)
        g_messagesTaken.fetch_add(1);
    return taken;
}

} // namespace

std::uint64_t MessagesTaken()
{
    return g_messagesTaken.load();
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Tested before the handle is used as a window, because this value is a marker and has no
    // window object behind it.
    if (hwnd == HWND_BROADCAST) {
        for (HWND w : ThisThreadTopLevels())
            SendMessage(w, message, wParam, lParam);
        return 0;
    }
    if (!OwnedByThisThread(hwnd))
        return 0;
    return CallWindowProc(hwnd->proc, hwnd, message, wParam, lParam);
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        for (HWND w : ThisThreadTopLevels())
            PostMessage(w, message, wParam, lParam);
        return true;
    }
    if (!hwnd) {
        ThisUiThread().queue->Post(Stamped(nullptr, message, wParam, lParam));
        return true;
    }
    std::shared_ptr<MessageQueue> queue = QueueOfWindow(hwnd);
    if (!queue)
        return false;
    queue->Post(Stamped(hwnd, message, wParam, lParam));
    return true;
}

void PostQuitMessage(int exitCode)
{
    ThisUiThread().queue->PostQuit(exitCode);
}

int GetMessage(MSG* msg, HWND filter, UINT first, UINT last)
{
    bool quit = false;
    MSG m;
    // With wait set, retrieval returns only once it has a message, so its result needs no check.
    Retrieve(&m, filter, first, last, true, true, &quit);
    t_currentMessage = m;
    if (msg)
        *msg = m;
    return quit ? 0 : 1;
}

bool PeekMessage(MSG* msg, HWND filter, UINT first, UINT last, UINT removeFlags)
{
    bool quit = false;
    MSG m;
    // Retrieval may write a rejected message to its output before giving up; the local copy keeps
    // the caller's msg untouched when the result is false.
    if (!Retrieve(&m, filter, first, last, (removeFlags & PM_REMOVE) != 0, false, &quit))
        return false;
    t_currentMessage = m;
    if (msg)
        *msg = m;
    return true;
}

bool WaitMessage()
{
    MSG m;
    bool quit = false;
    // Looks without removing, so a message found here is still there for the next GetMessage.
    if (Retrieve(&m, nullptr, 0, 0, false, false, &quit))
        return true;
    UiThreadState& thread = ThisUiThread();
    WaitForWake(*thread.queue, *CurrentUiBackendShared());
    return true;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    // A timer with a callback bypasses the window procedure. It is handled before the ownership
    // check, so it works without a window.
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, UINT_PTR(msg->wParam), GetTickCount());
        return 0;
    }
    if (!OwnedByThisThread(msg->hwnd))
        return 0;
    LRESULT result = CallWindowProc(msg->hwnd->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_LBUTTONUP || msg->message == WM_RBUTTONUP || msg->message == WM_MBUTTONUP)
        FinishCaptureRelease(msg->hwnd);
    return result;
}

const MSG& GetCurrentMessage()
{
    return t_currentMessage;
}

DWORD GetMessageTime()
{
    return t_currentMessage.time;
}

DWORD GetMessagePos()
{
    // Packs x into the low word and y into the high word: (300, 200) gives 200 * 65536 + 300 =
    // 13107500. A negative coordinate keeps its low 16 bits, so -5 becomes 65531 and must be read
    // back as a signed word.
    return MAKELONG(unsigned(t_currentMessage.pt.x), unsigned(t_currentMessage.pt.y));
}

} // namespace plat
