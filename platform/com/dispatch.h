// Late-bound calls: an object offers members by dispatch id (method,
// property get, property put) and finds the id of a member by its name,
// ignoring the case of ASCII letters.
//
// Arguments travel in call order, the first argument first; a property put
// passes the new value as its one argument. A callee writes back only
// through reference arguments and the result.
#pragma once

#include "platform/com/hresult.h"
#include "platform/com/interface_info.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace plat {

enum : uint16_t {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
};

class IDispatch {
public:
    virtual ~IDispatch();

    // The description of the object's members, or null when it has none.
    virtual const InterfaceInfo* GetTypeInfo() const = 0;
    // DISP_E_UNKNOWNNAME when no member has that name.
    virtual HRESULT GetIDsOfNames(std::u16string_view name, DISPID& id) const = 0;
    // `flags` is a combination of DISPATCH_*: a script's "obj.X" asks for a
    // method or a property get at once. `result` may be null when the caller
    // wants no result. Unknown ids give DISP_E_MEMBERNOTFOUND, a wrong number
    // of arguments DISP_E_BADPARAMCOUNT, an argument that does not convert to
    // the parameter's type DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW.
    virtual HRESULT Invoke(DISPID id, uint16_t flags, std::span<const Variant> args, Variant* result) = 0;
};

} // namespace plat
