// The seam between a windowed control and the container that hosts it in a
// parent window.
//
// A site hosts a control this way:
//   1. creates the object by class (class_objects.h) and casts it to
//      IControlWindow (std::dynamic_pointer_cast);
//   2. SetSite(site), then CreateControlWindow(parent, rect): the control
//      creates its own window as a visible child of `parent` at `rect`;
//      from then on paint, mouse and keyboard input and focus reach the
//      control through that window's messages, as to any child window;
//   3. SetObjectRects(rect) whenever the container moves or sizes the
//      control: the control moves its window, which then gets its size
//      message;
//   4. connects its event sinks through IConnectionPointContainer;
//   5. on teardown: disconnects, DestroyControlWindow(), SetSite(nullptr),
//      and releases the object.
// A control that wants another size (a size method of its own) asks the
// site with OnPosRectChange; the site answers with SetObjectRects or not.
#pragma once

#include "platform/com/hresult.h"
#include "platform/gdi/gdi_types.h"
#include "platform/window_handle.h"

namespace plat {

// Rectangles of the seam are in the parent window's client coordinates,
// right and bottom exclusive (plat::Rect).

class IControlWindowSite {
public:
    virtual ~IControlWindowSite();

    // The control asks to occupy `rect`.
    virtual HRESULT OnPosRectChange(const Rect& rect) = 0;
};

class IControlWindow {
public:
    virtual ~IControlWindow();

    // The site stays the container's; null detaches the control from it.
    virtual HRESULT SetSite(IControlWindowSite* site) = 0;
    virtual HRESULT CreateControlWindow(HWND parent, const Rect& rect, HWND& window) = 0;
    virtual HRESULT SetObjectRects(const Rect& rect) = 0;
    virtual HRESULT DestroyControlWindow() = 0;
};

} // namespace plat
