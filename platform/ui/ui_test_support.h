// For the tests of the windowing layer and of what is built on it (include
// from *_test.cpp only): a fresh headless screen and a manual clock for one
// test, and helpers that pump messages and press on windows.
#pragma once

#include "platform/ui/headless_backend.h"
#include "platform/ui/input.h"
#include "platform/ui/message_pump.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_clock.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_tree.h"

#include <memory>
#include <vector>

namespace plat::testing {

// Installs a headless screen of that size and a manual clock; on the way
// out destroys the thread's windows and puts the machine's clock back.
class UiTestEnvironment {
public:
    explicit UiTestEnvironment(int width = 1024, int height = 768)
        : clock(std::make_shared<ManualUiClock>())
        , screen(std::make_shared<HeadlessBackend>(ScreenInfo { width, height, 32, 96 }))
    {
        SetUiClock(clock);
        SetUiBackend(screen);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    ~UiTestEnvironment()
    {
        std::vector<HWND> windows;
        EnumWindows([&](HWND w) {
            windows.push_back(w);
            return true;
        });
        for (HWND w : windows)
            DestroyWindow(w);
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        ReleaseCapture();
        SetUiClock(nullptr);
        SetUiBackend(nullptr);
    }
    UiTestEnvironment(const UiTestEnvironment&) = delete;
    UiTestEnvironment& operator=(const UiTestEnvironment&) = delete;

    std::shared_ptr<ManualUiClock> clock;
    std::shared_ptr<HeadlessBackend> screen;
};

// Handles everything that waits now (posted messages, input, paints, due
// timers, script steps), through the pre-translation like any loop; stops
// at WM_QUIT (returned in *quit). Returns the number of messages handled.
inline int PumpPending(bool* quit = nullptr, int limit = 100000)
{
    int handled = 0;
    MSG m;
    if (quit)
        *quit = false;
    while (handled < limit && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            if (quit)
                *quit = true;
            break;
        }
        if (!PreTranslateThreadMessage(&m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        ++handled;
    }
    return handled;
}

// The centre of a window on the screen.
inline Point CentreOf(HWND hwnd)
{
    Rect r;
    GetWindowRect(hwnd, &r);
    return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

inline void PushMouse(InputKind kind, Point pt, MouseButton button = MouseButton::Left)
{
    InputEvent e;
    e.kind = kind;
    e.pt = pt;
    e.button = button;
    PushInput(e);
}

inline void PushClick(Point pt, MouseButton button = MouseButton::Left)
{
    PushMouse(InputKind::MouseMove, pt);
    PushMouse(InputKind::ButtonDown, pt, button);
    PushMouse(InputKind::ButtonUp, pt, button);
}

inline void PushKey(UINT vk, bool down)
{
    InputEvent e;
    e.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
    e.vk = vk;
    PushInput(e);
}

inline void PushKeyPress(UINT vk)
{
    PushKey(vk, true);
    PushKey(vk, false);
}

} // namespace plat::testing
