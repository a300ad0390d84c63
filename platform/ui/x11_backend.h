// The X11 backend: every top-level window of the layer is a real X window
// of the same place and size, without decorations (the layer draws frames
// and captions itself), whose pixels are copied from the window's surface.
// Tool windows (WS_EX_TOOLWINDOW: menus, tooltips) are override-redirect,
// so that no window manager moves, frames or focuses them; the others are
// managed windows with decorations turned off, fixed sizes and the
// window's text as their title, owned ones transient for their owner.
//
// Geometry, showing, hiding and z-order follow the layer; a move that the
// window manager makes is taken back into the layer, sizes are the layer's.
// The server's mouse and keyboard events become input of the layer
// (PushInput) in screen coordinates: buttons 1-3, motion, crossing; keys as
// virtual keys and their text (x11_keys.h), through the server's input
// method when it has one. WM_DELETE_WINDOW from the window manager posts
// WM_CLOSE; the X focus follows the layer's active window. Cursors are X
// cursors: the font cursors for the system ones, pixmap cursors made from
// the 1-bit picture and mask of the others. The screen size and depth are
// the server's default screen at 96 dots per inch.
//
// The clipboard is the CLIPBOARD selection (x11_clipboard.h), through a
// connection of its own, registered while the backend is installed.
//
// When the server goes away, each user-interface thread that looks for a
// message gets WM_QUIT once.
#pragma once

#include "platform/ui/backend.h"

#include <memory>
#include <string>

namespace plat {

class X11Clipboard;

class X11Backend final : public UiBackend {
public:
    // Connects to the display (empty: $DISPLAY). Null, with *error set, when
    // it cannot be opened or has no true-colour visual.
    static std::shared_ptr<X11Backend> Open(const std::string& displayName, std::string* error);
    ~X11Backend() override;

    ScreenInfo Screen() const override;
    bool DeliverInput(bool idle) override;
    std::vector<int> WaitDescriptors() const override;
    std::optional<std::int64_t> WakeDeadline() const override;
    void TopLevelChanged(HWND window) override;
    void TopLevelDestroyed(HWND window) override;
    void SurfaceUpdated(HWND window, const Rect& rect) override;
    void CursorChanged(HCURSOR cursor) override;

    // The X window that shows a top-level window; 0 when there is none.
    unsigned long WindowOf(HWND window) const;
    // Returns once the server has handled every request sent so far.
    void Sync();
    bool ConnectionLost() const;
    // Null when the clipboard's connection could not be opened.
    X11Clipboard* Clipboard() const;

    struct State;
    explicit X11Backend(std::unique_ptr<State> state);

private:
    std::unique_ptr<State> m;
};

} // namespace plat
