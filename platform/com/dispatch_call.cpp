/*
 * Thin callers of Invoke, each of which asks for one kind of member and hands back the callee's
 * status as it came.
 */
#include "platform/com/dispatch_call.h"

namespace plat {

HRESULT CallMethod(IDispatch& object, DISPID id, std::initializer_list<Variant> args, Variant* result)
{
    // Receives the result locally because DispatchTable::Invoke empties its result before it looks
    // up the id; given the caller's variant directly, a failed call would wipe the old value.
    Variant value;
    HRESULT hr = object.Invoke(id, DISPATCH_METHOD, std::span<const Variant>(args.begin(), args.size()), &value);
    if (Succeeded(hr) && result)
        *result = std::move(value);
    return hr;
}

HRESULT GetProperty(IDispatch& object, DISPID id, Variant& value)
{
    Variant got;
    HRESULT hr = object.Invoke(id, DISPATCH_PROPERTYGET, {}, &got);
    if (Succeeded(hr))
        value = std::move(got);
    return hr;
}

HRESULT PutProperty(IDispatch& object, DISPID id, const Variant& value)
{
    return object.Invoke(id, DISPATCH_PROPERTYPUT, std::span<const Variant>(&value, 1), nullptr);
}

HRESULT InvokeByName(IDispatch& object, std::u16string_view name, uint16_t flags, std::span<const Variant> args,
    Variant* result)
{
    // A failed lookup returns before Invoke, so the object never sees DISPID_UNKNOWN from here.
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = object.GetIDsOfNames(name, id);
    if (Failed(hr))
        return hr;
    Variant value;
    hr = object.Invoke(id, flags, args, &value);
    if (Succeeded(hr) && result)
        *result = std::move(value);
    return hr;
}

} // namespace plat
