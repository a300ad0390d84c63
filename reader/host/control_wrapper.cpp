#include "reader/host/control_wrapper.h"

#include "platform/com/class_objects.h"
#include "platform/com/dispatch_call.h"

using plat::HRESULT;

CControlWrapper::~CControlWrapper() = default;

bool CControlWrapper::CreateControl()
{
    plat::DispatchPtr control;
    if (plat::Failed(plat::CreateInstance(GetClsid(), control)) || !control)
        return false;
    m_control = std::move(control);
    return true;
}

HRESULT CControlWrapper::InvokeMethod(plat::DISPID id, std::initializer_list<plat::Variant> args,
    plat::Variant* result) const
{
    if (!m_control)
        return plat::E_POINTER;
    return plat::CallMethod(*m_control, id, args, result);
}

HRESULT CControlWrapper::InvokeGet(plat::DISPID id, plat::Variant& value) const
{
    if (!m_control)
        return plat::E_POINTER;
    return plat::GetProperty(*m_control, id, value);
}

HRESULT CControlWrapper::InvokePut(plat::DISPID id, const plat::Variant& value) const
{
    if (!m_control)
        return plat::E_POINTER;
    return plat::PutProperty(*m_control, id, value);
}

bool CControlWrapper::InvokeBool(plat::DISPID id, std::initializer_list<plat::Variant> args) const
{
    plat::Variant result;
    if (plat::Failed(InvokeMethod(id, args, &result)))
        return false;
    return result.ToBool().value_or(false);
}
