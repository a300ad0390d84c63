/*
 * Keeps the sinks connected to an event interface and calls them when an event fires, while
 * letting those sinks change the connections or destroy the point during the call. The list lives
 * in a shared State that a running Fire holds on to, so Fire can finish without the point.
 * ConnectEvents and DisconnectEvents reach a point through the container interface of an object.
 */
#include "platform/com/connection_point.h"

#include <algorithm>

namespace plat {

ConnectionPoint::ConnectionPoint(const InterfaceInfo& events)
    : m_events(events)
    , m_state(std::make_shared<State>())
{
}

// A fire still running holds the same State and sees closed once its current sink returns.
ConnectionPoint::~ConnectionPoint()
{
    m_state->closed = true;
    m_state->connections.clear();
}

HRESULT ConnectionPoint::Advise(DispatchPtr sink, uint32_t& cookie)
{
    cookie = 0;
    if (!sink)
        return E_POINTER;
    cookie = m_state->nextCookie++;
    m_state->connections.push_back({cookie, std::move(sink)});
    return S_OK;
}

HRESULT ConnectionPoint::Unadvise(uint32_t cookie)
{
    auto& connections = m_state->connections;
    auto found = std::find_if(connections.begin(), connections.end(),
        [cookie](const Connection& c) { return c.cookie == cookie; });
    if (found == connections.end())
        return CONNECT_E_NOCONNECTION;
    // Held until the erase is done: releasing the sink may run code that
    // touches this point again.
    DispatchPtr sink = std::move(found->sink);
    connections.erase(found);
    return S_OK;
}

size_t ConnectionPoint::SinkCount() const
{
    return m_state->connections.size();
}

void ConnectionPoint::Fire(DISPID id, std::span<const Variant> args)
{
    // The sinks connected now, each kept alive for its call even when it is
    // disconnected and released meanwhile.
    std::shared_ptr<State> state = m_state;
    // A copy, because Invoke may add or erase connections and would invalidate iterators into the
    // live list.
    const std::vector<Connection> snapshot = state->connections;
    for (const Connection& connection : snapshot) {
        if (state->closed)
            return;
        // Looked up by cookie in the live list before each call. With A and B connected, if A
        // disconnects B, B is still in the snapshot but is skipped here.
        bool connected = std::any_of(state->connections.begin(), state->connections.end(),
            [&](const Connection& c) { return c.cookie == connection.cookie; });
        if (connected)
            connection.sink->Invoke(id, DISPATCH_METHOD, args, nullptr);
    }
}

IConnectionPointContainer::~IConnectionPointContainer() = default;

ConnectionPoint* IConnectionPointContainer::FindConnectionPoint(const Guid& iid)
{
    for (ConnectionPoint* point : ConnectionPoints()) {
        if (point && point->Iid() == iid)
            return point;
    }
    return nullptr;
}

namespace {

// A null object casts to null as well and gives E_NOINTERFACE. The point found belongs to the
// object, so it is usable only while the caller keeps that object alive.
HRESULT FindPoint(const DispatchPtr& object, const Guid& iid, ConnectionPoint*& point)
{
    point = nullptr;
    auto container = std::dynamic_pointer_cast<IConnectionPointContainer>(object);
    if (!container)
        return E_NOINTERFACE;
    point = container->FindConnectionPoint(iid);
    return point ? S_OK : CONNECT_E_NOCONNECTION;
}

} // namespace

HRESULT ConnectEvents(const DispatchPtr& object, const Guid& iid, DispatchPtr sink, uint32_t& cookie)
{
    // Cleared before the lookup, so the cookie is 0 also when no point is found.
    cookie = 0;
    ConnectionPoint* point = nullptr;
    HRESULT hr = FindPoint(object, iid, point);
    return Failed(hr) ? hr : point->Advise(std::move(sink), cookie);
}

HRESULT DisconnectEvents(const DispatchPtr& object, const Guid& iid, uint32_t cookie)
{
    ConnectionPoint* point = nullptr;
    HRESULT hr = FindPoint(object, iid, point);
    return Failed(hr) ? hr : point->Unadvise(cookie);
}

} // namespace plat
