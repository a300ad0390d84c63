// A table of the members of a dispatch interface implemented by class T:
// dispatch id, name and the member function that handles each method,
// property get and property put. The table describes the interface
// (InterfaceInfo) from the handlers' own parameter types and converts the
// caller's arguments to them (dispatch_binding.h).
//
//   const DispatchTable<CBTextControl>& CBTextControl::DispatchMap()
//   {
//       static const DispatchTable<CBTextControl> table(u"IBText", kIidIBText, {
//           DispProperty(1, u"URL", &CBTextControl::GetURL, &CBTextControl::PutURL),
//           DispMethod(2, u"SetPageInfo", &CBTextControl::SetPageInfo),
//           DispPropertyGet(3, u"PagePos", &CBTextControl::GetPagePos),
//       });
//       return table;
//   }
//
// A handler returns void (success), an HRESULT (its status) or a value of a
// parameter type (the result). A handler of the form
//   HRESULT (T::*)(std::span<const Variant> args, Variant* result)
// takes the arguments as they came; such a member is described without
// parameter types.
#pragma once

#include "platform/com/dispatch_binding.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace plat {

template<typename T>
class DispatchTable {
public:
    using Handler = std::function<HRESULT(T&, std::span<const Variant>, Variant*)>;

    // One member: its description and the handlers of its kinds. Entries
    // with the same id join, so a property's get and put may come apart.
    struct Entry {
        MemberInfo info;
        Handler method;
        Handler get;
        Handler put;
    };

    DispatchTable(std::u16string name, Guid iid, std::initializer_list<Entry> entries)
        : m_info(std::move(name), iid, Describe(entries))
    {
        for (const Entry& entry : entries) {
            Entry* slot = FindSlot(entry.info.id);
            if (!slot) {
                m_slots.push_back(entry);
                continue;
            }
            if (entry.method)
                slot->method = entry.method;
            if (entry.get)
                slot->get = entry.get;
            if (entry.put)
                slot->put = entry.put;
        }
    }

    const InterfaceInfo& Info() const { return m_info; }

    HRESULT Invoke(T& target, DISPID id, uint16_t flags, std::span<const Variant> args, Variant* result) const
    {
        if (result)
            *result = Variant();
        const Entry* slot = FindSlot(id);
        if (!slot)
            return DISP_E_MEMBERNOTFOUND;
        // A script's "obj.X" asks for a method and a property get at once;
        // the method wins, as it is what the member is.
        if ((flags & DISPATCH_METHOD) && slot->method)
            return slot->method(target, args, result);
        if ((flags & DISPATCH_PROPERTYGET) && slot->get)
            return slot->get(target, args, result);
        if ((flags & DISPATCH_PROPERTYPUT) && slot->put)
            return slot->put(target, args, nullptr);
        return DISP_E_MEMBERNOTFOUND;
    }

private:
    static std::vector<MemberInfo> Describe(std::initializer_list<Entry> entries)
    {
        std::vector<MemberInfo> members;
        for (const Entry& entry : entries)
            members.push_back(entry.info);
        return members;
    }

    const Entry* FindSlot(DISPID id) const
    {
        for (const Entry& slot : m_slots) {
            if (slot.info.id == id)
                return &slot;
        }
        return nullptr;
    }

    Entry* FindSlot(DISPID id)
    {
        return const_cast<Entry*>(std::as_const(*this).FindSlot(id));
    }

    InterfaceInfo m_info;
    std::vector<Entry> m_slots;
};

namespace dispatch_binding {

template<typename T>
typename DispatchTable<T>::Entry WithHandler(MemberInfo info, typename DispatchTable<T>::Handler handler)
{
    typename DispatchTable<T>::Entry entry{std::move(info), {}, {}, {}};
    if (entry.info.kinds == DISPATCH_METHOD)
        entry.method = std::move(handler);
    else if (entry.info.kinds == DISPATCH_PROPERTYGET)
        entry.get = std::move(handler);
    else
        entry.put = std::move(handler);
    return entry;
}

template<typename T, typename Fn, typename R, typename... A>
typename DispatchTable<T>::Entry MakeEntry(DISPID id, std::u16string name, uint16_t kind, Fn fn)
{
    MemberInfo info{id, std::move(name), kind, {}, VT_EMPTY};
    if (kind == DISPATCH_METHOD) {
        info.params = {ParamOf<A>::vt...};
        info.type = ResultVt<R>();
    } else if (kind == DISPATCH_PROPERTYGET) {
        info.type = ResultVt<R>();
    } else {
        ((info.type = ParamOf<A>::vt), ...);
    }
    typename DispatchTable<T>::Handler handler = [fn](T& self, std::span<const Variant> args, Variant* result) {
        return CallBound<T, Fn, R, A...>(self, fn, args, result, std::index_sequence_for<A...>{});
    };
    return WithHandler<T>(std::move(info), std::move(handler));
}

template<typename T>
typename DispatchTable<T>::Entry MakeRawEntry(DISPID id, std::u16string name, uint16_t kind,
    HRESULT (T::*fn)(std::span<const Variant>, Variant*))
{
    MemberInfo info{id, std::move(name), kind, {}, VT_VARIANT};
    typename DispatchTable<T>::Handler handler = [fn](T& self, std::span<const Variant> args, Variant* result) {
        return (self.*fn)(args, result);
    };
    return WithHandler<T>(std::move(info), std::move(handler));
}

} // namespace dispatch_binding

template<typename T, typename R, typename... A>
typename DispatchTable<T>::Entry DispMethod(DISPID id, std::u16string name, R (T::*fn)(A...))
{
    return dispatch_binding::MakeEntry<T, decltype(fn), R, A...>(id, std::move(name), DISPATCH_METHOD, fn);
}

template<typename T, typename R, typename... A>
typename DispatchTable<T>::Entry DispMethod(DISPID id, std::u16string name, R (T::*fn)(A...) const)
{
    return dispatch_binding::MakeEntry<T, decltype(fn), R, A...>(id, std::move(name), DISPATCH_METHOD, fn);
}

template<typename T>
typename DispatchTable<T>::Entry DispMethod(DISPID id, std::u16string name,
    HRESULT (T::*fn)(std::span<const Variant>, Variant*))
{
    return dispatch_binding::MakeRawEntry<T>(id, std::move(name), DISPATCH_METHOD, fn);
}

template<typename T, typename R>
typename DispatchTable<T>::Entry DispPropertyGet(DISPID id, std::u16string name, R (T::*fn)() const)
{
    return dispatch_binding::MakeEntry<T, decltype(fn), R>(id, std::move(name), DISPATCH_PROPERTYGET, fn);
}

template<typename T, typename R>
typename DispatchTable<T>::Entry DispPropertyGet(DISPID id, std::u16string name, R (T::*fn)())
{
    return dispatch_binding::MakeEntry<T, decltype(fn), R>(id, std::move(name), DISPATCH_PROPERTYGET, fn);
}

template<typename T, typename R, typename P>
typename DispatchTable<T>::Entry DispPropertyPut(DISPID id, std::u16string name, R (T::*fn)(P))
{
    return dispatch_binding::MakeEntry<T, decltype(fn), R, P>(id, std::move(name), DISPATCH_PROPERTYPUT, fn);
}

// A property with get and put under one id.
template<typename T, typename R, typename PR, typename P>
typename DispatchTable<T>::Entry DispProperty(DISPID id, std::u16string name, R (T::*get)() const, PR (T::*put)(P))
{
    typename DispatchTable<T>::Entry entry = DispPropertyGet(id, name, get);
    entry.info.kinds |= DISPATCH_PROPERTYPUT;
    entry.put = DispPropertyPut(id, std::move(name), put).put;
    return entry;
}

} // namespace plat
