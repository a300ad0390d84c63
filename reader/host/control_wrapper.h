// What the wrappers of hosted controls share: a window object of the
// platform that stands for the control's window, the control made by the
// class id the wrapper names, and calls on it by dispatch id with the
// argument types the control's interface fixes. A wrapper whose control is
// missing or refuses a call reports nothing to the user: the call gives its
// failure value (nothing, FALSE, 0 or null).
//
// The wrapper reaches its control in one of three ways: it creates it as a
// child window (CreateControl, through a control site it keeps); a dialog's
// data exchange binds it to a control that the dialog's template hosts
// (DDX_Control); or it wraps a control without a window (AttachControl).
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/guid.h"
#include "platform/ui/control_site.h"
#include "platform/ui/cwnd.h"

#include <initializer_list>
#include <memory>

class CControlWrapper : public plat::CWnd {
public:
    ~CControlWrapper() override;

    // The class the wrapper's create operation makes.
    virtual const plat::Guid& GetClsid() const = 0;

    // The platform's create operation: the control of GetClsid() as a child
    // window of `parent` at `rect` with the control id; hidden unless the
    // style has WS_VISIBLE. False when the class is not served or
    // registered, or the control has no window.
    bool CreateControl(plat::DWORD style, const plat::Rect& rect, plat::HWND parent, int id);
    // Wraps a control without a window (or made elsewhere); null lets it go.
    void AttachControl(plat::DispatchPtr control) { m_windowless = std::move(control); }
    // The control's dispatch object, or null.
    plat::DispatchPtr GetControl() const;

protected:
    plat::HRESULT InvokeMethod(plat::DISPID id, std::initializer_list<plat::Variant> args = {},
        plat::Variant* result = nullptr) const;
    plat::HRESULT InvokeGet(plat::DISPID id, plat::Variant& value) const;
    plat::HRESULT InvokePut(plat::DISPID id, const plat::Variant& value) const;
    // A method whose result is a BOOL: false also when the call fails.
    bool InvokeBool(plat::DISPID id, std::initializer_list<plat::Variant> args = {}) const;

private:
    std::shared_ptr<plat::ControlSite> m_site; // the site CreateControl made
    plat::DispatchPtr m_windowless;
};
