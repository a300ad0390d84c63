/*
 * Runs one accepting thread for each configured channel kind and one thread for each client. Start
 * opens the listeners before it creates the ready event and the threads; an accepted channel goes
 * through Serve into the client list, and Reap takes finished clients out again and joins them.
 * The accepting threads and outside callers share that list under m_clientsMutex, while the stop
 * request has its own mutex. A client's thread may only ask for a stop through RequestStop; the
 * owner waits for that and calls Stop, which joins the client threads and so cannot run on one of
 * them.
 */
#include "tools/qvroserver/qvro_server.h"

#include "tools/qvroserver/channel_names.h"

namespace {

// How often an accepting thread looks whether the server stops.
constexpr plat::Timeout kAcceptSlice(200);

} // namespace

CQvroServer::CQvroServer(std::unique_ptr<ServerLibrary> library, ServerConfig config, ServerLog::Sink logSink)
    : m_library(std::move(library))
    , m_config(std::move(config))
    , m_log(std::move(logSink))
{
}

CQvroServer::~CQvroServer()
{
    Stop();
}

bool CQvroServer::Start(std::string& error)
{
    // No thread runs until every kind listens, so a failure here is undone by just clearing the
    // list.
    for (ChannelKind kind : m_config.channels) {
        auto listener = std::make_unique<Listener>();
        listener->kind = kind;
        listener->channel =
            kind == ChannelKind::Socket ? std::make_unique<CVelCommSocket>(m_config.port) : CreateVelComm(kind);
        if (!listener->channel || !listener->channel->Listen(static_cast<int>(kMaxClients))) {
            error = std::string("cannot listen on the ") + ChannelName(kind) + " channel"
                + (listener->channel ? " (" + listener->channel->LastError() + ")" : std::string());
            m_listeners.clear();
            return false;
        }
        if (kind == ChannelKind::Socket)
            m_port = static_cast<CVelCommSocket&>(*listener->channel).Port();
        m_listeners.push_back(std::move(listener));
    }
    m_ready = plat::Event::Create(kReadyEventName, plat::EventReset::Manual, false);
    if (!m_ready) {
        error = "cannot create the ready event";
        m_listeners.clear();
        return false;
    }
    // The threads keep references into m_listeners, which hold because each Listener is on the
    // heap and the list no longer grows.
    for (std::unique_ptr<Listener>& listener : m_listeners)
        listener->thread = std::thread([this, &listener = *listener] { AcceptLoop(listener); });
    m_ready.Set();
    m_log.Write("ready" + (m_port ? " (TCP port " + std::to_string(m_port) + ")" : std::string()));
    return true;
}

void CQvroServer::AcceptLoop(Listener& listener)
{
    while (!m_stopping) {
        std::unique_ptr<CVelComm> channel = listener.channel->Accept(kAcceptSlice);
        // Runs after every slice, with or without a new channel, so finished clients are joined
        // even when nobody connects.
        Reap();
        if (channel && !m_stopping)
            Serve(std::move(channel), listener.kind);
    }
}

void CQvroServer::Serve(std::unique_ptr<CVelComm> channel, ChannelKind kind)
{
    std::lock_guard<std::mutex> hold(m_clientsMutex);
    std::string name = std::string(ChannelName(kind)) + " client " + std::to_string(++m_accepted);
    // A finished client counts until it is reaped; AcceptLoop reaps just before it calls here.
    if (m_clients.size() >= kMaxClients) {
        m_log.Write(name + ": refused, " + std::to_string(kMaxClients) + " clients are served already");
        channel->Close();
        return;
    }
    auto client = std::make_unique<Client>();
    client->connection = std::make_unique<CClientConnection>(*m_library, m_config.faults, std::move(channel),
                                                             std::move(name), m_log, [this] { RequestStop(); });
    // The reference outlives the move into the list below, as only the pointer moves, not the
    // Client.
    Client& running = *client;
    client->thread = std::thread([&running] {
        running.connection->Run();
        running.done = true;
    });
    m_clients.push_back(std::move(client));
}

void CQvroServer::Reap()
{
    std::list<std::unique_ptr<Client>> finished;
    {
        std::lock_guard<std::mutex> hold(m_clientsMutex);
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            // Taken before the splice, after which the iterator belongs to the other list.
            auto next = std::next(it);
            if ((*it)->done)
                finished.splice(finished.end(), m_clients, it);
            it = next;
        }
    }
    // Joined outside the lock, so that a thread still winding up does not hold up Serve or
    // ClientCount.
    for (std::unique_ptr<Client>& client : finished)
        client->thread.join();
}

size_t CQvroServer::ClientCount()
{
    Reap();
    std::lock_guard<std::mutex> hold(m_clientsMutex);
    return m_clients.size();
}

void CQvroServer::RequestStop()
{
    std::lock_guard<std::mutex> hold(m_stopMutex);
    m_stopRequested = true;
    m_stopAsked.notify_all();
}

bool CQvroServer::WaitForStopRequest(plat::Timeout timeout)
{
    std::unique_lock<std::mutex> hold(m_stopMutex);
    auto asked = [this] { return m_stopRequested; };
    if (timeout == plat::kInfinite) {
        m_stopAsked.wait(hold, asked);
        return true;
    }
    return m_stopAsked.wait_for(hold, timeout, asked);
}

void CQvroServer::Stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_stopping = true;
    // The accepting threads go first: after this no client can be added behind the sweep below.
    for (std::unique_ptr<Listener>& listener : m_listeners)
        if (listener->thread.joinable())
            listener->thread.join();
    std::list<std::unique_ptr<Client>> clients;
    {
        std::lock_guard<std::mutex> hold(m_clientsMutex);
        for (std::unique_ptr<Client>& client : m_clients)
            client->connection->Shutdown();
        clients.swap(m_clients);
    }
    for (std::unique_ptr<Client>& client : clients)
        client->thread.join();
    m_listeners.clear();
    // The event is empty when Start never succeeded; nothing is then reset or logged.
    if (m_ready) {
        // A stopped server is no longer ready, even while some other
        // process still holds the event open.
        m_ready.Reset();
        m_ready.Close();
        m_log.Write("stopped");
    }
}
