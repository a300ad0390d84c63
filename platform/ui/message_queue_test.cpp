/*
 * Checks what the queue promises: the order of sends, posts, input, paint, timers and quit,
 * posting across threads, and the filters of PeekMessage. Most tests use a real window whose
 * procedure writes a short name for each known message into a log and then runs a handler the test
 * may have set. The procedure finds log and handlers through one global pointer, which the fixture
 * sets before it creates the window and clears at the end. The order test arranges messages, pumps
 * until nothing is left and compares the whole log, so a message too many fails it as well as one
 * missing.
 */
#include "platform/ui/message_queue.h"

#include "platform/ui/input.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint.h"
#include "platform/ui/timers.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>

namespace plat {
namespace {

using testing::PumpPending;
using testing::UiTestEnvironment;

// A window that writes down the messages of the tests and runs what a
// case wants it to do on one of them.
struct Recorder {
    std::vector<std::string> log;
    // Handlers get only the window; one that needs the parameters reads them from
    // GetCurrentMessage.
    std::map<UINT, std::function<void(HWND)>> onMessage;
};
Recorder* g_recorder = nullptr;

std::string Name(UINT message, WPARAM wParam)
{
    // WM_USER + 5 becomes "u5"; the range ends at "u99". A message without a name here gives an
    // empty string and stays out of the log.
    if (message >= WM_USER && message < WM_USER + 100)
        return "u" + std::to_string(message - WM_USER);
    switch (message) {
    case WM_PAINT:
        return "paint";
    case WM_TIMER:
        return "timer" + std::to_string(wParam);
    case WM_LBUTTONDOWN:
        return "down";
    case WM_LBUTTONUP:
        return "up";
    case WM_KEYDOWN:
        return "keydown";
    case WM_KEYUP:
        return "keyup";
    case WM_CHAR:
        return std::string("char:") + char(wParam);
    case WM_APP + 0x234:
        return "server-lost";
    default:
        return {};
    }
}

// The name is logged before the handler runs, so what a handler sends appears after the message
// that caused it. DefWindowProc still runs afterwards and gives the answer, which is how
// WM_GETTEXTLENGTH works in these tests.
LRESULT RecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_recorder) {
        std::string name = Name(message, wParam);
        if (!name.empty())
            g_recorder->log.push_back(name);
        auto it = g_recorder->onMessage.find(message);
        if (it != g_recorder->onMessage.end())
            it->second(hwnd);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class MessageQueueTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // A local static, because SetUp runs for every test but the class is to be registered once
        // per process.
        static bool registered = RegisterClass({ 0, &RecorderProc, nullptr, Brush(), u"QueueRecorder" });
        (void)registered;
        g_recorder = &recorder;
        window = CreateWindowEx(0, u"QueueRecorder", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, 0);
        ASSERT_TRUE(window);
        // Takes what creating a visible window left in the queue, then empties the log, so that a
        // test sees only its own messages.
        PumpPending();
        recorder.log.clear();
    }
    // The recorder is destroyed before env, which is declared ahead of it. A window procedure
    // called while env goes down must not find a pointer to it.
    void TearDown() override { g_recorder = nullptr; }

    // Pumps until the queue is empty, writing down WM_QUIT as "quit".
    void Drain()
    {
        // True only to enter the loop. A pump that reported a quit is followed by another, so
        // messages behind the quit would be logged too.
        bool quit = true;
        while (quit) {
            PumpPending(&quit);
            if (quit)
                recorder.log.push_back("quit");
        }
    }

    UiTestEnvironment env;
    Recorder recorder;
    HWND window = nullptr;
};

struct OrderCase {
    const char* name;
    // Gets the fixture for its clock and handlers, and the window to aim at; it only queues or
    // sends, and the pumping comes later.
    std::function<void(MessageQueueTest&, HWND)> arrange;
    std::vector<std::string> expected;
};

TEST_F(MessageQueueTest, SendsAndPostsArriveInTheirOrder)
{
    const OrderCase cases[] = {
        { "posts arrive in the order posted",
            [](MessageQueueTest&, HWND w) {
                PostMessage(w, WM_USER + 1, 0, 0);
                PostMessage(w, WM_USER + 2, 0, 0);
                PostMessage(w, WM_USER + 3, 0, 0);
            },
            { "u1", "u2", "u3" } },
        { "a send is handled at once, before what waits in the queue",
            [](MessageQueueTest&, HWND w) {
                PostMessage(w, WM_USER + 1, 0, 0);
                SendMessage(w, WM_USER + 2, 0, 0);
            },
            { "u2", "u1" } },
        { "a handler's send nests inside it, its posts wait behind the queue",
            [](MessageQueueTest& t, HWND w) {
                // While u1 is handled, u4 is posted behind the waiting u2 and u5 is sent at once.
                // That gives u1, u5, u2, u4.
                t.recorder.onMessage[WM_USER + 1] = [](HWND h) {
                    PostMessage(h, WM_USER + 4, 0, 0);
                    SendMessage(h, WM_USER + 5, 0, 0);
                };
                PostMessage(w, WM_USER + 1, 0, 0);
                PostMessage(w, WM_USER + 2, 0, 0);
            },
            { "u1", "u5", "u2", "u4" } },
        { "the quit request comes after every posted message",
            [](MessageQueueTest&, HWND w) {
                PostMessage(w, WM_USER + 1, 0, 0);
                // The request is a flag beside the queue and not an entry in it, so even u2,
                // posted after it, is taken first.
                PostQuitMessage(3);
                PostMessage(w, WM_USER + 2, 0, 0);
            },
            { "u1", "u2", "quit" } },
        { "posted messages, then input, then paint, then timers",
            [](MessageQueueTest& t, HWND w) {
                // Arranged in the reverse of the expected order, so that the stages of the queue
                // decide and not the time of arrival. The clock moves by hand: after 10 the timer
                // is just due, and it fires once because the clock then stands still.
                InvalidateRect(w, nullptr, false);
                SetTimer(w, 7, 10);
                t.env.clock->Advance(10);
                testing::PushMouse(InputKind::ButtonDown, { 50, 50 });
                testing::PushMouse(InputKind::ButtonUp, { 50, 50 });
                PostMessage(w, WM_USER + 1, 0, 0);
            },
            { "u1", "down", "up", "paint", "timer7" } },
        { "a key's character comes between its key-down and key-up",
            [](MessageQueueTest&, HWND w) {
                // WM_CHAR is posted while the key-down is translated. Posts are taken before
                // input, so it overtakes the key-up that still waits as raw input. No Shift is
                // down, hence the small letter.
                SetFocus(w);
                testing::PushKeyPress('A');
            },
            { "keydown", "char:a", "keyup" } },
        { "a message posted to a window destroyed before it was taken is dropped",
            [](MessageQueueTest&, HWND w) {
                // This window has the same class and so the same procedure; a delivered message
                // would show up as "u1".
                HWND other = CreateWindowEx(0, u"QueueRecorder", u"", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
                PostMessage(other, WM_USER + 1, 0, 0);
                DestroyWindow(other);
                PostMessage(w, WM_USER + 2, 0, 0);
            },
            { "u2" } },
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one window and recorder. A handler left from the nesting case would add
        // u5 and u4 to later cases that post WM_USER + 1.
        recorder.log.clear();
        recorder.onMessage.clear();
        c.arrange(*this, window);
        Drain();
        KillTimer(window, 7);
        EXPECT_EQ(recorder.log, c.expected);
    }
}

TEST_F(MessageQueueTest, SendReturnsTheAnswerAndDoesNotReachOtherThreadsWindows)
{
    recorder.onMessage[WM_USER + 1] = [](HWND) {};
    EXPECT_EQ(SendMessage(window, WM_GETTEXTLENGTH, 0, 0), 0);
    SetWindowText(window, u"title");
    EXPECT_EQ(SendMessage(window, WM_GETTEXTLENGTH, 0, 0), 5);

    // Starts at -1, so that 0 can only come from the call. The text still has five characters, so
    // 0 also shows that the window was not asked.
    LRESULT fromOtherThread = -1;
    std::thread([&] { fromOtherThread = SendMessage(window, WM_GETTEXTLENGTH, 0, 0); }).join();
    EXPECT_EQ(fromOtherThread, 0);
}

TEST_F(MessageQueueTest, PostsFromAnotherThreadArriveWholeAndInOrder)
{
    constexpr int kCount = 500;
    std::vector<int> received;
    recorder.onMessage[WM_USER + 9] = [&](HWND) { received.push_back(int(GetCurrentMessage().wParam)); };
    std::thread poster([&] {
        for (int i = 0; i < kCount; ++i)
            ASSERT_TRUE(PostMessage(window, WM_USER + 9, WPARAM(i), 0));
        // What the session's receiver thread posts when the server is gone.
        PostMessage(window, WM_APP + 0x234, 0, 0);
    });
    bool lost = false;
    // May be set while the poster already runs, since handlers are called only from the loop
    // below, on this thread.
    recorder.onMessage[WM_APP + 0x234] = [&](HWND) { lost = true; };
    MSG m;
    // GetMessage blocks while the queue is empty. The last post ends the loop, and as posts keep
    // their order, all 500 numbers must have come before it.
    while (!lost && GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // Joined before the first ASSERT: returning with the thread still joinable would terminate the
    // program.
    poster.join();
    ASSERT_TRUE(lost) << "the loop ended without the last post";
    ASSERT_EQ(received.size(), std::size_t(kCount));
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(received[std::size_t(i)], i);
}

TEST_F(MessageQueueTest, PostToAWindowThatIsGoneFailsFromAnyThread)
{
    HWND other = CreateWindowEx(0, u"QueueRecorder", u"", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
    DestroyWindow(other);
    EXPECT_FALSE(PostMessage(other, WM_USER, 0, 0));
    bool posted = true;
    std::thread([&] { posted = PostMessage(other, WM_USER, 0, 0); }).join();
    EXPECT_FALSE(posted);
    EXPECT_FALSE(IsWindow(other));
}

TEST_F(MessageQueueTest, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage)
{
    HWND other = CreateWindowEx(0, u"QueueRecorder", u"", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
    PostMessage(other, WM_USER + 1, 0, 0);
    PostMessage(window, WM_USER + 2, 0, 0);
    PostMessage(window, WM_USER + 3, 0, 0);
    MSG m;
    // The queue holds u1 for the other window, then u2 and u3. The window filter skips u1 and
    // finds u2, which stays; the range then takes u3 from behind it. The unfiltered calls get u1
    // and at last u2, which proves that PM_NOREMOVE left it there.
    ASSERT_TRUE(PeekMessage(&m, window, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 3);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, other);
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 2);
    EXPECT_FALSE(PeekMessage(&m, window, WM_USER, WM_USER + 50, PM_REMOVE));
}

TEST_F(MessageQueueTest, ThreadMessagesHaveNoWindow)
{
    ASSERT_TRUE(PostMessage(nullptr, WM_USER + 7, 1, 2));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_EQ(m.message, WM_USER + 7);
    EXPECT_EQ(m.lParam, 2);
    EXPECT_EQ(DispatchMessage(&m), 0); // nothing to dispatch to
}

} // namespace
} // namespace plat
