// The reference search server: serves the collection of its data folder to
// clients over every channel kind at once (shared memory, the local pipe
// and TCP), one thread per client, and sets the named ready event
// "lorvaneserver-ready-event" (manual reset) once it accepts connections.
// It runs until a client sends MsgStopServer (or its owner stops it).
#pragma once

#include "search/vel_comm.h"
#include "search/vel_comm_kind.h"
#include "search/vel_comm_socket.h"
#include "platform/kernel/event.h"
#include "tools/qvroserver/client_connection.h"
#include "tools/qvroserver/server_faults.h"
#include "tools/qvroserver/server_library.h"
#include "tools/qvroserver/server_log.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

inline constexpr const char* kReadyEventName = "lorvaneserver-ready-event";
// Clients served at once; one more is closed as soon as it is accepted.
inline constexpr size_t kMaxClients = 64;

struct ServerConfig {
    int port = CVelCommSocket::kSearchServerPort; // 0: any free port (see Port())
    std::vector<ChannelKind> channels = { ChannelKind::SharedMemory, ChannelKind::NamedPipe, ChannelKind::Socket };
    ServerFaults faults;
};

class CQvroServer {
public:
    CQvroServer(std::unique_ptr<ServerLibrary> library, ServerConfig config, ServerLog::Sink logSink = {});
    ~CQvroServer();
    CQvroServer(const CQvroServer&) = delete;
    CQvroServer& operator=(const CQvroServer&) = delete;

    // Listens on every channel kind of the configuration, starts accepting
    // and sets the ready event. False with a message when a kind cannot
    // listen (another server holds it, the port is taken); nothing is then
    // left open and the ready event is not set.
    bool Start(std::string& error);
    // The TCP port listened on; 0 without TCP.
    int Port() const { return m_port; }

    // From any thread, a client's too: the server is to stop.
    void RequestStop();
    // True once a stop was asked; waits at most the time-out for it.
    bool WaitForStopRequest(plat::Timeout timeout);
    // Stops accepting, ends every client (a transfer in progress is cut
    // short) and joins its thread, and clears the ready event. Safe to call
    // twice.
    void Stop();

    // Clients being served now.
    size_t ClientCount();

private:
    struct Client {
        std::unique_ptr<CClientConnection> connection;
        std::thread thread;
        std::atomic<bool> done { false };
    };
    struct Listener {
        ChannelKind kind;
        std::unique_ptr<CVelComm> channel;
        std::thread thread;
    };

    void AcceptLoop(Listener& listener);
    void Serve(std::unique_ptr<CVelComm> channel, ChannelKind kind);
    // Joins the threads of clients that are done.
    void Reap();

    std::unique_ptr<ServerLibrary> m_library;
    ServerConfig m_config;
    ServerLog m_log;
    int m_port = 0;
    plat::Event m_ready;
    std::vector<std::unique_ptr<Listener>> m_listeners;
    std::atomic<bool> m_stopping { false };
    bool m_stopped = false;

    std::mutex m_clientsMutex;
    std::list<std::unique_ptr<Client>> m_clients;
    size_t m_accepted = 0;

    std::mutex m_stopMutex;
    std::condition_variable m_stopAsked;
    bool m_stopRequested = false;
};
