// For the tests on a real X server (include from *_test.cpp only, after
// every other header: it brings Xlib in): waiting for what the server or
// the backend does, events another client sends as the server would
// deliver them, and what the server shows read back as a bitmap.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/gdi_types.h"
#include "platform/ui/ui_test_support.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "platform/ui/x11_display.h"

#include <X11/Xutil.h>

namespace plat::testing {

// Polls until done() holds, at most 5 s.
inline bool WaitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Pumps the thread's messages until done() holds, at most 5 s.
inline bool PumpUntil(const std::function<bool()>& done)
{
    return WaitFor([&] {
        PumpPending();
        return done();
    });
}

// A ButtonPress or ButtonRelease sent by the peer connection to the X
// window: `at` in the window, `root` on the screen, `state` the buttons
// and modifiers held.
inline void SendButtonEvent(Display* peer, Window xid, int type, unsigned button, Point at, Point root,
    unsigned state)
{
    XButtonEvent e {};
    e.type = type;
    e.display = peer;
    e.window = xid;
    e.root = DefaultRootWindow(peer);
    e.time = CurrentTime;
    e.x = at.x;
    e.y = at.y;
    e.x_root = root.x;
    e.y_root = root.y;
    e.state = state;
    e.button = button;
    e.same_screen = True;
    XSendEvent(peer, xid, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
        reinterpret_cast<XEvent*>(&e));
    XFlush(peer);
}

// A left click at a screen point on the X window, as a user's would come.
inline void SendClick(Display* peer, Window xid, Point root)
{
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(peer, DefaultRootWindow(peer), xid, root.x, root.y, &x, &y, &child);
    SendButtonEvent(peer, xid, ButtonPress, Button1, { x, y }, root, 0);
    SendButtonEvent(peer, xid, ButtonRelease, Button1, { x, y }, root, Button1Mask);
}

// The image's top-left width x height pixels as a 32-bit bitmap.
inline Bitmap BitmapFromXImage(XImage* image, int width, int height)
{
    Bitmap shot = CreateBitmap(width, height, 1, 32, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shot.Surface()->SetValue(x, y, std::uint32_t(XGetPixel(image, x, y) & 0xFFFFFF));
    return shot;
}

} // namespace plat::testing
