// The control site: hosts a control object (platform/com, the
// IControlWindow seam) in a parent window at a rectangle.
//
// The site creates the control (or takes an object made already), gives
// it the site, and asks it to create its window as a child of the parent at
// the rectangle (parent client coordinates); the window gets the control
// id, so GetDlgItem finds it. From then on paint, mouse and keyboard input
// and focus reach the control through its own window, as for any child.
// Moving or sizing the control's window (MoveWindow, SetWindowPos, or
// SetRect here) goes through the site to the control's SetObjectRects,
// which moves the window itself, so the control always learns its new
// rectangle; when the control asks for another rectangle
// (OnPosRectChange) the site grants it. The site ends the control when it
// is closed or destroyed, and at the latest when the parent window is
// destroyed (after the parent's WM_DESTROY, before its children go):
// DestroyControlWindow, then SetSite(nullptr).
//
// Dialog templates host controls by class id (dialog_template.h); the
// dialog owns those sites.
#pragma once

#include "platform/com/control_window.h"
#include "platform/com/guid.h"
#include "platform/com/variant.h"
#include "platform/ui/ui_types.h"

#include <memory>

namespace plat {

class ControlSite final : public IControlWindowSite {
public:
    // The control of the class (class_objects.h); null on failure, with the
    // reason in *result when given (E_NOINTERFACE: the object has no window).
    static std::shared_ptr<ControlSite> Create(HWND parent, const Guid& clsid, const Rect& rect, int id,
        bool visible = true, HRESULT* result = nullptr);
    static std::shared_ptr<ControlSite> Host(HWND parent, DispatchPtr object, const Rect& rect, int id,
        bool visible = true, HRESULT* result = nullptr);

    ControlSite(const ControlSite&) = delete;
    ControlSite& operator=(const ControlSite&) = delete;
    ~ControlSite() override;

    HWND Window() const { return m_window; }
    HWND Parent() const { return m_parent; }
    const DispatchPtr& Object() const { return m_object; }
    IControlWindow* Control() const { return m_control.get(); }
    bool IsClosed() const { return m_closed; }

    // The control's rectangle in the parent's client coordinates.
    Rect GetRect() const;
    HRESULT SetRect(const Rect& rect);
    void Close();

    HRESULT OnPosRectChange(const Rect& rect) override;

private:
    ControlSite() = default;
    friend bool MoveThroughSite(WindowObject* w, const Rect& rectInParent);

    HWND m_parent = nullptr;
    HWND m_window = nullptr;
    DispatchPtr m_object;
    std::shared_ptr<IControlWindow> m_control;
    bool m_inSetRects = false;
    bool m_closed = false;
};

// The site of a hosted control's window, or null.
ControlSite* FindControlSite(HWND controlWindow);

} // namespace plat
