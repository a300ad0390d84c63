/*
 * Builds a member table with one entry per dispatch id, then answers lookups by id or name with a
 * linear search. The table is not changed after construction, so pointers returned by the lookups
 * stay valid as long as the object is neither destroyed nor assigned to.
 */
#include "platform/com/interface_info.h"

#include "platform/text/ascii_case.h"

namespace plat {

InterfaceInfo::InterfaceInfo(std::u16string name, Guid iid, std::vector<MemberInfo> members)
    : m_name(std::move(name))
    , m_iid(iid)
{
    for (MemberInfo& member : members) {
        // Searched anew for each member, because push_back may move the table's elements.
        MemberInfo* existing = nullptr;
        for (MemberInfo& known : m_members) {
            if (known.id == member.id)
                existing = &known;
        }
        if (!existing) {
            m_members.push_back(std::move(member));
            continue;
        }
        // The first description keeps its name and place; later ones add kinds and fill in only a
        // missing type or parameter list.
        existing->kinds |= member.kinds;
        if (existing->type == VT_EMPTY)
            existing->type = member.type;
        if (existing->params.empty())
            existing->params = std::move(member.params);
    }
}

const MemberInfo* InterfaceInfo::FindMember(DISPID id) const
{
    for (const MemberInfo& member : m_members) {
        if (member.id == id)
            return &member;
    }
    return nullptr;
}

const MemberInfo* InterfaceInfo::FindMember(std::u16string_view name) const
{
    for (const MemberInfo& member : m_members) {
        if (EqualsAsciiNoCase(member.name, name))
            return &member;
    }
    return nullptr;
}

HRESULT InterfaceInfo::GetIDOfName(std::u16string_view name, DISPID& id) const
{
    const MemberInfo* member = FindMember(name);
    if (!member) {
        // The caller's id is overwritten on failure too.
        id = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    id = member->id;
    return S_OK;
}

} // namespace plat
