// What the wrappers of hosted controls share: the control made by the class
// id the wrapper names, and calls on it by dispatch id with the argument
// types the control's interface fixes. A wrapper whose control is missing
// or refuses a call reports nothing to the user: the call gives its
// failure value (nothing, FALSE, 0 or null).
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/guid.h"

#include <initializer_list>

class CControlWrapper {
public:
    virtual ~CControlWrapper();

    // The class the wrapper's create operation makes.
    virtual const plat::Guid& GetClsid() const = 0;

    // Makes the control by its class id (platform/com); false when the
    // class is not served or registered.
    bool CreateControl();
    // Wraps a control that was made elsewhere (a page's OBJECT element, a
    // test's fake); null lets it go.
    void AttachControl(plat::DispatchPtr control) { m_control = std::move(control); }
    const plat::DispatchPtr& GetControl() const { return m_control; }

protected:
    plat::HRESULT InvokeMethod(plat::DISPID id, std::initializer_list<plat::Variant> args = {},
        plat::Variant* result = nullptr) const;
    plat::HRESULT InvokeGet(plat::DISPID id, plat::Variant& value) const;
    plat::HRESULT InvokePut(plat::DISPID id, const plat::Variant& value) const;
    // A method whose result is a BOOL: false also when the call fails.
    bool InvokeBool(plat::DISPID id, std::initializer_list<plat::Variant> args = {}) const;

private:
    plat::DispatchPtr m_control;
};
