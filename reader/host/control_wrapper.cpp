/*
 * Creates, finds and calls a hosted control on behalf of its wrapper. The invoke methods look the
 * control up afresh through GetControl and give E_POINTER when there is none, so a wrapper without
 * a control fails like one whose control refuses the call. InvokeBool goes one step further and
 * folds such failures into false.
 */
#include "reader/host/control_wrapper.h"

#include "platform/com/dispatch_call.h"
#include "platform/ui/window_styles.h"

using plat::HRESULT;

CControlWrapper::~CControlWrapper()
{
    // The control ends with the wrapper that made it.
    if (m_site)
        m_site->Close();
}

bool CControlWrapper::CreateControl(plat::DWORD style, const plat::Rect& rect, plat::HWND parent, int id)
{
    // A wrapper that already has a window keeps it; a second control is refused.
    if (m_hWnd)
        return false;
    std::shared_ptr<plat::ControlSite> site =
        plat::ControlSite::Create(parent, GetClsid(), rect, id, (style & plat::WS_VISIBLE) != 0);
    if (!site)
        return false;
    if (!AttachToControlSite(site->Window())) {
        // m_site is not set yet, so the destructor would not close this site.
        site->Close();
        return false;
    }
    m_site = std::move(site);
    return true;
}

plat::DispatchPtr CControlWrapper::GetControl() const
{
    // A control reached through its site takes precedence over one given to AttachControl.
    if (plat::ControlSite* site = GetControlSite())
        return site->Object();
    return m_windowless;
}

HRESULT CControlWrapper::InvokeMethod(plat::DISPID id, std::initializer_list<plat::Variant> args,
    plat::Variant* result) const
{
    plat::DispatchPtr control = GetControl();
    if (!control)
        return plat::E_POINTER;
    return plat::CallMethod(*control, id, args, result);
}

HRESULT CControlWrapper::InvokeGet(plat::DISPID id, plat::Variant& value) const
{
    plat::DispatchPtr control = GetControl();
    if (!control)
        return plat::E_POINTER;
    return plat::GetProperty(*control, id, value);
}

HRESULT CControlWrapper::InvokePut(plat::DISPID id, const plat::Variant& value) const
{
    plat::DispatchPtr control = GetControl();
    if (!control)
        return plat::E_POINTER;
    return plat::PutProperty(*control, id, value);
}

bool CControlWrapper::InvokeBool(plat::DISPID id, std::initializer_list<plat::Variant> args) const
{
    plat::Variant result;
    if (plat::Failed(InvokeMethod(id, args, &result)))
        return false;
    return result.ToBool().value_or(false);
}
