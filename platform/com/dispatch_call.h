// Calls on a dispatch object as a wrapper class makes them: by dispatch id
// (or by name), the arguments in call order. Every call returns the
// callee's status; results are written only on success.
#pragma once

#include "platform/com/dispatch.h"

#include <initializer_list>
#include <span>
#include <string_view>

namespace plat {

HRESULT CallMethod(IDispatch& object, DISPID id, std::initializer_list<Variant> args = {}, Variant* result = nullptr);
HRESULT GetProperty(IDispatch& object, DISPID id, Variant& value);
HRESULT PutProperty(IDispatch& object, DISPID id, const Variant& value);

// Finds the member by name (ignoring ASCII case) and invokes it;
// DISP_E_UNKNOWNNAME when the object has no such member.
HRESULT InvokeByName(IDispatch& object, std::u16string_view name, uint16_t flags, std::span<const Variant> args,
    Variant* result);

} // namespace plat
