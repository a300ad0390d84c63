#include "search/vel_comm_shared_memory.h"

#include "platform/kernel/named_mutex.h"

#include <atomic>
#include <cstdint>

namespace {

constexpr std::size_t kCounterBytes = 4;

std::atomic_ref<std::uint32_t> Counter(const plat::MappedView& view)
{
    return std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(view.Data()));
}

bool Owns(plat::WaitResult result)
{
    return result == plat::WaitResult::Signaled || result == plat::WaitResult::Abandoned;
}

} // namespace

CVelCommSharedMemory::~CVelCommSharedMemory() { Close(); }

bool CVelCommSharedMemory::Fail(std::string text)
{
    m_lastError = std::move(text);
    Close();
    return false;
}

bool CVelCommSharedMemory::Listen(int instances)
{
    m_role = ChannelRole::Server;
    m_listenCount = instances;
    m_listenEvent = plat::Event::Create(kListenEvent, plat::EventReset::Auto, false);
    if (!m_listenEvent)
        return Fail(std::string("Fail to create event ") + kListenEvent);
    if (m_listenEvent.AlreadyExisted())
        return Fail(std::string("Another server listens on ") + kListenEvent);
    m_rendezvous = plat::FileMapping::Create(kRendezvousMapping, kCounterBytes);
    if (!m_rendezvous || m_rendezvous.Size() != kCounterBytes)
        return Fail("Fail to create the file mapping - " + std::to_string(m_rendezvous.Error()));
    m_counter = m_rendezvous.Map(0, kCounterBytes);
    if (!m_counter)
        return Fail("Fail to map the view");
    Counter(m_counter).store(0);
    m_connectEvent = plat::Event::Create(kConnectEvent, plat::EventReset::Auto, false);
    if (!m_connectEvent)
        return Fail(std::string("Fail to create event ") + kConnectEvent);
    return true;
}

bool CVelCommSharedMemory::InitClient()
{
    m_role = ChannelRole::Client;
    return true;
}

std::unique_ptr<CVelComm> CVelCommSharedMemory::Accept(plat::Timeout timeout)
{
    if (!m_listenEvent || !m_counter || !m_connectEvent)
        return nullptr;
    if (m_listenEvent.Wait(timeout) != plat::WaitResult::Signaled)
        return nullptr;
    auto number = static_cast<int>(Counter(m_counter).load() & 0x7fffffff);
    auto channel = std::make_unique<CVelCommSharedMemory>();
    channel->m_role = ChannelRole::Server;
    channel->m_connection = ShmConnection::Open(number, ShmConnection::Side::Server);
    if (!channel->m_connection) {
        m_lastError = "Fail to create the server channel " + std::to_string(number);
        return nullptr;
    }
    // The client opens the connection's objects only after the connect
    // event, so they exist before it is set.
    Counter(m_counter).store(static_cast<std::uint32_t>(number + 1) & 0x7fffffff);
    m_connectEvent.Set();
    // Only a connection that its client holds can tell when the client goes.
    if (!channel->m_connection->AwaitPeer(ShmConnection::kPeerArrivalWait)) {
        m_lastError = "The client did not open the channel " + std::to_string(number);
        return nullptr;
    }
    return channel;
}

bool CVelCommSharedMemory::Connect(std::string_view, plat::Timeout timeout)
{
    Close();
    timeout = Bounded(timeout);
    plat::FileMapping rendezvous = plat::FileMapping::Create(kRendezvousMapping, kCounterBytes);
    if (!rendezvous || rendezvous.Size() != kCounterBytes)
        return Fail("Fail to create the file mapping - " + std::to_string(rendezvous.Error()));
    plat::MappedView counter = rendezvous.Map(0, kCounterBytes);
    if (!counter)
        return Fail("Fail to map the view");
    // No listen event: no server listens, and we do not wait for one.
    plat::Event listen = plat::Event::OpenExisting(kListenEvent);
    if (!listen)
        return Fail(std::string("Can not create the event ") + kListenEvent);
    plat::Event connect = plat::Event::OpenExisting(kConnectEvent);
    if (!connect)
        return Fail(std::string("Fail to create event ") + kConnectEvent);
    // The mutex lets one client at a time through the rendezvous; its
    // destructor gives it up on every way out of here.
    plat::NamedMutex mutex = plat::NamedMutex::Create(kClientMutex, false);
    if (!mutex)
        return Fail("Fail to create mutex");
    if (!Owns(mutex.Wait(timeout)))
        return Fail("Fail to wait the object");

    auto number = static_cast<int>(Counter(counter).load() & 0x7fffffff);
    // A connect event left set for a client that gave up must not pass for
    // the answer to this one.
    connect.Reset();
    listen.Set();
    if (connect.Wait(timeout) != plat::WaitResult::Signaled) {
        // Take back our call while the server has not taken it, so that it
        // does not make a connection for nobody.
        listen.Wait(plat::Timeout(0));
        return Fail("Fail to wait the object - 2");
    }
    m_connection = ShmConnection::Open(number, ShmConnection::Side::Client);
    if (!m_connection)
        return Fail("Fail to initialize the client channel");
    return true;
}

int CVelCommSharedMemory::Send(const void* data, int length)
{
    if (!m_connection || length <= 0)
        return 0;
    return m_connection->Send(data, length, kSendWait);
}

int CVelCommSharedMemory::Receive(void* buffer, int length)
{
    if (!m_connection || length <= 0)
        return 0;
    return m_connection->Receive(buffer, length);
}

void CVelCommSharedMemory::Shutdown()
{
    if (m_connection)
        m_connection->Shutdown();
}

void CVelCommSharedMemory::Close()
{
    m_connection.reset();
    m_counter.Unmap();
    m_rendezvous.Close();
    m_listenEvent.Close();
    m_connectEvent.Close();
}
