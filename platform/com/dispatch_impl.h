// Dispatch objects built on a DispatchTable.
//
// DispatchImpl<T> is the base of a class whose members are called by
// dispatch id; T names its table with a static DispatchMap():
//
//   class CBTextControl : public DispatchImpl<CBTextControl> {
//   public:
//       static const DispatchTable<CBTextControl>& DispatchMap();
//       ...
//   };
//
// EventSink<T> is an object that receives the events of a connection point
// for a host object (a dialog's event sink map): its table maps the event
// ids to the host's handlers, which take the event's arguments.
#pragma once

#include "platform/com/dispatch_table.h"

namespace plat {

template<typename T>
class DispatchImpl : public IDispatch {
public:
    const InterfaceInfo* GetTypeInfo() const override { return &T::DispatchMap().Info(); }

    HRESULT GetIDsOfNames(std::u16string_view name, DISPID& id) const override
    {
        return T::DispatchMap().Info().GetIDOfName(name, id);
    }

    HRESULT Invoke(DISPID id, uint16_t flags, std::span<const Variant> args, Variant* result) override
    {
        return T::DispatchMap().Invoke(static_cast<T&>(*this), id, flags, args, result);
    }
};

template<typename T>
class EventSink final : public IDispatch {
public:
    // Both must outlive the sink's connection.
    EventSink(T& host, const DispatchTable<T>& table)
        : m_host(host)
        , m_table(table)
    {
    }

    const InterfaceInfo* GetTypeInfo() const override { return &m_table.Info(); }

    HRESULT GetIDsOfNames(std::u16string_view name, DISPID& id) const override
    {
        return m_table.Info().GetIDOfName(name, id);
    }

    HRESULT Invoke(DISPID id, uint16_t flags, std::span<const Variant> args, Variant* result) override
    {
        return m_table.Invoke(m_host, id, flags, args, result);
    }

private:
    T& m_host;
    const DispatchTable<T>& m_table;
};

} // namespace plat
