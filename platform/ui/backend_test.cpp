/*
 * Puts a test backend under the window layer and checks both directions: what the backend hears
 * about a top-level window, and in which order, and that input from its descriptor reaches a
 * waiting message loop. PipeBackend writes what it hears to log; Filled paints a known colour and
 * counts presses. The fixture installs a new PipeBackend for each test and returns to a headless
 * one afterwards.
 */
#include "platform/ui/backend.h"

#include "platform/ui/cursor.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace plat {
namespace {

using testing::PumpPending;

// A backend as a windowing system would be: it hears about the top-level
// windows and their pixels, and brings input in from a descriptor (here a
// pipe that another thread writes clicks into).
class PipeBackend final : public UiBackend {
public:
    PipeBackend()
    {
        int fds[2];
        // O_NONBLOCK makes the read in DeliverInput fail on an empty pipe, which ends its loop,
        // instead of blocking the user-interface thread.
        EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        readEnd = fds[0];
        writeEnd = fds[1];
    }
    ~PipeBackend() override
    {
        close(readEnd);
        close(writeEnd);
    }

    ScreenInfo Screen() const override { return { 800, 600, 32, 96 }; }
    std::vector<int> WaitDescriptors() const override { return { readEnd }; }
    // Drains the pipe whether idle or not. A 'd' is a button press and any other byte a release,
    // so "du" makes one click. The result tells the thread whether messages may have arrived.
    bool DeliverInput(bool) override
    {
        char c;
        bool any = false;
        while (read(readEnd, &c, 1) == 1) {
            InputEvent e;
            e.kind = c == 'd' ? InputKind::ButtonDown : InputKind::ButtonUp;
            // Inside the window of the input test, which covers 0,0 to 100,100.
            e.pt = { 20, 20 };
            PushInput(e);
            any = true;
        }
        return any;
    }
    void TopLevelChanged(HWND window) override
    {
        Rect r;
        GetWindowRect(window, &r);
        log.push_back(std::string("changed ") + (IsWindowVisible(window) ? "shown " : "hidden ")
            + std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x"
            + std::to_string(r.Height()));
    }
    void TopLevelDestroyed(HWND) override { log.push_back("destroyed"); }
    void SurfaceUpdated(HWND window, const Rect& rect) override
    {
        log.push_back("pixels " + std::to_string(rect.Width()) + "x" + std::to_string(rect.Height()));
        // Taken during the update because the test destroys the window before it looks at the
        // pixels.
        lastSurface = TopLevelSurface(window);
    }
    void CursorChanged(HCURSOR cursor) override { log.push_back("cursor " + std::to_string(cursor ? cursor->systemId : 0)); }

    int readEnd = -1;
    int writeEnd = -1;
    std::vector<std::string> log;
    Bitmap lastSurface;
};

class Filled : public CWnd {
public:
    int presses = 0;
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::Paint(&Filled::OnPaint),
            on::LButtonDown(&Filled::OnLButtonDown),
        });
        return map;
    }

private:
    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        // Larger than the window on purpose; drawing is clipped to it.
        dc->FillRect({ 0, 0, 1000, 1000 }, Brush::CreateSolidBrush(RGB(10, 20, 30)));
    }
    void OnLButtonDown(UINT, Point) { ++presses; }
};

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A static initializer runs once, while SetUp runs before each test, so the class is
        // registered a single time.
        static bool registered = RegisterClass({ 0, nullptr, LoadSystemCursor(IDC_HAND), Brush(), u"Filled" });
        (void)registered;
        backend = std::make_shared<PipeBackend>();
        SetUiBackend(backend);
    }
    void TearDown() override
    {
        // The window goes while the test backend is still installed, so its destruction is not
        // reported to the headless one.
        window.DestroyWindow();
        SetUiBackend(nullptr);
    }

    std::shared_ptr<PipeBackend> backend;
    Filled window;
};

TEST_F(BackendTest, TheBackendSetsTheScreenAndHearsOfTopLevelWindowsAndTheirPixels)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    ASSERT_TRUE(window.CreateEx(0, u"Filled", u"", WS_POPUP, { 10, 20, 110, 70 }, nullptr, 0));
    window.ShowWindow(SW_SHOW);
    PumpPending();
    window.MoveWindow(30, 40, 100, 50);
    window.DestroyWindow();
    // The creation rectangle holds edges (110 - 10 = 100 wide), whereas MoveWindow takes a width
    // and height. Pixels arrive only once PumpPending has let the window paint, and the move,
    // which keeps the size, adds no second pixels entry.
    EXPECT_EQ(backend->log, std::vector<std::string>({ "changed hidden 10,20 100x50", "changed shown 10,20 100x50",
                                "pixels 100x50", "changed shown 30,40 100x50", "destroyed" }));
    ASSERT_TRUE(backend->lastSurface);
    std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(backend->lastSurface);
    EXPECT_EQ(dc->GetPixel(50, 25), RGB(10, 20, 30));
}

TEST_F(BackendTest, InputFromTheBackendsDescriptorWakesAWaitingLoop)
{
    ASSERT_TRUE(window.CreateEx(0, u"Filled", u"", WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 }, nullptr, 0));
    PumpPending();
    // Drops the entries from creation and painting, so that the front of the log is the first
    // effect of the input.
    backend->log.clear();
    std::thread device([&] {
        // Gives the main thread time to block in GetMessage, so that the write has to wake it.
        usleep(20000);
        ASSERT_EQ(write(backend->writeEnd, "du", 2), 2);
    });
    MSG m;
    // Ends as soon as the press is counted; the release may still be undelivered.
    while (window.presses == 0 && GetMessage(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // A thread still joinable when destroyed would end the process.
    device.join();
    EXPECT_EQ(window.presses, 1);
    // The class cursor of the window under the pointer.
    EXPECT_EQ(backend->log.front(), "cursor " + std::to_string(IDC_HAND));
}

} // namespace
} // namespace plat
