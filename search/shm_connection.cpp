#include "search/shm_connection.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// A few microseconds of looking at the event.
constexpr int kSpinLooks = 2000;

constexpr const char* kMappingBase = "Qvro-search-server";
constexpr const char* kClientToServerFull = "Qvro-search-filemap-clt2srv-full";
constexpr const char* kClientToServerEmpty = "Qvro-search-filemap-clt2srv-empty";
constexpr const char* kServerToClientFull = "Qvro-search-filemap-srv2clt-full";
constexpr const char* kServerToClientEmpty = "Qvro-search-filemap-srv2clt-empty";

// A full event starts clear (no chunk yet), an empty one set (the area is
// free).
plat::Event OpenEvent(const char* base, int number, bool initiallySet, ShmConnection::Side side)
{
    std::string name = ShmConnection::EventName(base, number);
    if (side == ShmConnection::Side::Server)
        return plat::Event::Create(name, plat::EventReset::Auto, initiallySet);
    return plat::Event::OpenExisting(name);
}

} // namespace

std::string ShmConnection::MappingName(int number)
{
    return EventName(kMappingBase, number);
}

std::string ShmConnection::EventName(const char* base, int number)
{
    return std::string(base) + "-" + std::to_string(number);
}

std::unique_ptr<ShmConnection> ShmConnection::Open(int number, Side side)
{
    std::unique_ptr<ShmConnection> connection(new ShmConnection());
    bool server = side == Side::Server;
    connection->m_mapping = server ? plat::FileMapping::Create(MappingName(number), kMappingBytes)
                                   : plat::FileMapping::OpenExisting(MappingName(number));
    if (!connection->m_mapping || connection->m_mapping.Size() != kMappingBytes)
        return nullptr;
    connection->m_view = connection->m_mapping.Map(0, kMappingBytes);
    if (!connection->m_view)
        return nullptr;
    auto* base = static_cast<unsigned char*>(connection->m_view.Data());
    unsigned char* toClient = base;
    unsigned char* toServer = base + kAreaBytes;
    connection->m_sendArea = server ? toClient : toServer;
    connection->m_receiveArea = server ? toServer : toClient;

    const char* receiveFull = server ? kClientToServerFull : kServerToClientFull;
    const char* receiveEmpty = server ? kClientToServerEmpty : kServerToClientEmpty;
    const char* sendFull = server ? kServerToClientFull : kClientToServerFull;
    const char* sendEmpty = server ? kServerToClientEmpty : kClientToServerEmpty;
    connection->m_receiveFull = OpenEvent(receiveFull, number, false, side);
    connection->m_receiveEmpty = OpenEvent(receiveEmpty, number, true, side);
    connection->m_sendFull = OpenEvent(sendFull, number, false, side);
    connection->m_sendEmpty = OpenEvent(sendEmpty, number, true, side);
    if (!connection->m_receiveFull || !connection->m_receiveEmpty || !connection->m_sendFull
        || !connection->m_sendEmpty)
        return nullptr;
    return connection;
}

bool ShmConnection::AwaitPeer(plat::Timeout bound) const
{
    // The client opens the connection as soon as it is told that it exists,
    // so this is a matter of a millisecond or so.
    plat::Deadline deadline(bound);
    while (!m_mapping.HasOtherHandles()) {
        if (deadline.HasPassed())
            return false;
        std::this_thread::sleep_for(deadline.RemainingAtMost(plat::Timeout(1)));
    }
    return true;
}

bool ShmConnection::WaitForPeer(plat::Event& event, plat::Timeout bound)
{
    // The peer mostly answers within microseconds; looking a little while
    // before going to sleep saves a wake-up per chunk, which is most of the
    // cost of a small message.
    for (int look = 0; look < kSpinLooks && !m_shutdown; ++look)
        if (event.IsSet() && event.Wait(plat::Timeout(0)) == plat::WaitResult::Signaled)
            return !m_shutdown;
    plat::Deadline deadline(bound);
    for (;;) {
        if (m_shutdown)
            return false;
        plat::WaitResult result = event.Wait(deadline.RemainingAtMost(kLivenessSlice));
        if (m_shutdown)
            return false;
        if (result == plat::WaitResult::Signaled)
            return true;
        if (result != plat::WaitResult::TimedOut)
            return false;
        // A chunk set just before the peer went is still taken.
        if (!m_mapping.HasOtherHandles())
            return event.Wait(plat::Timeout(0)) == plat::WaitResult::Signaled;
        if (deadline.HasPassed())
            return false;
    }
}

int ShmConnection::Send(const void* data, int length, plat::Timeout wait)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    int done = 0;
    while (done < length) {
        int piece = std::min(kAreaBytes, length - done);
        if (!WaitForPeer(m_sendEmpty, wait))
            break;
        std::memcpy(m_sendArea, bytes + done, static_cast<std::size_t>(piece));
        m_sendFull.Set();
        done += piece;
    }
    return done;
}

int ShmConnection::Receive(void* buffer, int length)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    int done = 0;
    while (done < length) {
        int piece = std::min(kAreaBytes, length - done);
        if (!WaitForPeer(m_receiveFull, plat::kInfinite))
            break;
        std::memcpy(bytes + done, m_receiveArea, static_cast<std::size_t>(piece));
        m_receiveEmpty.Set();
        done += piece;
    }
    return done;
}

void ShmConnection::Shutdown()
{
    if (m_shutdown.exchange(true))
        return;
    // Wakes our own waiters at once; the peer only ever sets these two
    // events, so nothing of its side is disturbed.
    m_receiveFull.Set();
    m_sendEmpty.Set();
}
