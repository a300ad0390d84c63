// The seam between the window tree and what shows it: a backend shows the
// top-level windows and brings in mouse and keyboard input.
//
// The layer draws every top-level window, frame and children included, into
// a surface of its own (a 32-bit bitmap of the window's size, read with
// TopLevelSurface); a backend shows those pixels: the headless backend keeps
// them for screenshots, the X11 backend copies them into real windows. It
// is told when a top-level window changes (shown, hidden, moved, sized,
// retitled, restacked), goes away, or has new pixels.
//
// Input: the backend pushes raw events with PushInput (input.h). The
// user-interface thread calls DeliverInput each time it looks for a message
// and has none of higher priority than input; when nothing at all is there
// (idle) it then waits on its own wake-up and on WaitDescriptors, at most
// until the next timer (real clock only) or WakeDeadline.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/screen.h"
#include "platform/ui/cursor.h"
#include "platform/ui/ui_types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

class UiBackend {
public:
    virtual ~UiBackend();

    virtual ScreenInfo Screen() const = 0;

    // Called on the user-interface thread. idle: no posted message, input,
    // paint or due timer is waiting. Returns true when it pushed input or
    // did something else that may have made messages.
    virtual bool DeliverInput(bool idle) = 0;
    // File descriptors to wait on besides the thread's own wake-up.
    virtual std::vector<int> WaitDescriptors() const;
    // A time (steady clock, milliseconds, as UiSteadyNowMs) by which the
    // thread must call DeliverInput again even if nothing wakes it.
    virtual std::optional<std::int64_t> WakeDeadline() const;

    virtual void TopLevelChanged(HWND window);
    virtual void TopLevelDestroyed(HWND window);
    // rect is in the window's own coordinates (its top-left is 0, 0).
    virtual void SurfaceUpdated(HWND window, const Rect& rect);
    virtual void CursorChanged(HCURSOR cursor);
};

// Installs a backend (null: a new headless backend) and sets the drawing
// layer's screen to its screen. Windows made before keep their surfaces.
void SetUiBackend(std::shared_ptr<UiBackend> backend);
// The installed backend; the first call installs a headless one.
UiBackend& CurrentUiBackend();
std::shared_ptr<UiBackend> CurrentUiBackendShared();

// The surface of a top-level window (empty for other windows or before it
// was first shown or drawn).
Bitmap TopLevelSurface(HWND window);

// The machine's monotonic clock in milliseconds, for wake deadlines.
std::int64_t UiSteadyNowMs();

} // namespace plat
