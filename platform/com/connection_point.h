// Outgoing event interfaces. A control holds one ConnectionPoint per event
// interface; hosts connect sinks (dispatch objects) to it and the control
// fires events to them.
//
// Firing is synchronous, to every sink in the order of connection, and
// safe against re-entrancy: a sink may call back into the control (and so
// fire again, nested), connect or disconnect sinks, or release the control,
// while an event is being fired. A sink disconnected during a fire is not
// called any more by it; a sink connected during a fire is called from the
// next fire on.
#pragma once

#include "platform/com/dispatch.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace plat {

class ConnectionPoint {
public:
    // `events` describes the event interface and must outlive the point.
    explicit ConnectionPoint(const InterfaceInfo& events);
    ~ConnectionPoint();

    ConnectionPoint(const ConnectionPoint&) = delete;
    ConnectionPoint& operator=(const ConnectionPoint&) = delete;

    const InterfaceInfo& Info() const { return m_events; }
    const Guid& Iid() const { return m_events.Iid(); }

    // E_POINTER for a null sink. Cookies are non-zero and never reused by
    // this point.
    HRESULT Advise(DispatchPtr sink, uint32_t& cookie);
    // CONNECT_E_NOCONNECTION for a cookie that is not connected.
    HRESULT Unadvise(uint32_t cookie);
    size_t SinkCount() const;

    // Calls Invoke(id, DISPATCH_METHOD, args) on every sink; what the sinks
    // return is not looked at.
    void Fire(DISPID id, std::span<const Variant> args = {});

    template<typename... A>
    void FireEvent(DISPID id, A&&... args)
    {
        const std::array<Variant, sizeof...(A)> values{Variant(std::forward<A>(args))...};
        Fire(id, values);
    }

private:
    struct Connection {
        uint32_t cookie;
        DispatchPtr sink;
    };
    // Shared with every fire in progress, so that a fire outlives the point
    // when a sink destroys the control that owns it.
    struct State {
        std::vector<Connection> connections;
        uint32_t nextCookie = 1;
        bool closed = false;
    };

    const InterfaceInfo& m_events;
    std::shared_ptr<State> m_state;
};

// Offered by objects that fire events.
class IConnectionPointContainer {
public:
    virtual ~IConnectionPointContainer();

    // The object's connection points, its default event interface first.
    virtual std::vector<ConnectionPoint*> ConnectionPoints() = 0;

    // Null when the object has no point for that event interface.
    ConnectionPoint* FindConnectionPoint(const Guid& iid);
};

// Connects `sink` to the event interface `iid` of `object`: E_NOINTERFACE
// when the object fires no events, CONNECT_E_NOCONNECTION when it has no
// point for that interface.
HRESULT ConnectEvents(const DispatchPtr& object, const Guid& iid, DispatchPtr sink, uint32_t& cookie);
HRESULT DisconnectEvents(const DispatchPtr& object, const Guid& iid, uint32_t cookie);

} // namespace plat
