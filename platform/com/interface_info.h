// The description of a dispatch interface: its name, identifier and members
// with their dispatch ids, kinds and argument types. Objects describe their
// incoming interface with it, connection points their event interface, so
// that a script host can bind by name and convert arguments.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

using DISPID = int32_t;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_UNKNOWN = -1;

struct MemberInfo {
    DISPID id = DISPID_UNKNOWN;
    std::u16string name;
    // DISPATCH_METHOD, or DISPATCH_PROPERTYGET and/or DISPATCH_PROPERTYPUT.
    uint16_t kinds = 0;
    // A method's parameter types, in call order.
    std::vector<VARTYPE> params;
    // A method's result type (VT_EMPTY: none) or a property's type.
    VARTYPE type = VT_EMPTY;
};

class InterfaceInfo {
public:
    // Members with the same id are one member: a property's get and put may
    // be described apart, their kinds are joined.
    InterfaceInfo(std::u16string name, Guid iid, std::vector<MemberInfo> members);

    const std::u16string& Name() const { return m_name; }
    const Guid& Iid() const { return m_iid; }
    const std::vector<MemberInfo>& Members() const { return m_members; }

    const MemberInfo* FindMember(DISPID id) const;
    // Ignoring the case of ASCII letters.
    const MemberInfo* FindMember(std::u16string_view name) const;
    HRESULT GetIDOfName(std::u16string_view name, DISPID& id) const;

private:
    std::u16string m_name;
    Guid m_iid;
    std::vector<MemberInfo> m_members;
};

} // namespace plat
