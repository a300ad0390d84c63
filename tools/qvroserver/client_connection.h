// One client of the server, served on a thread of its own: the logon
// exchange, then one reply per request in request order until the client
// closes, asks the server to stop, or breaks the protocol.
//
// Everything the client sends is untrusted: a header announces at most
// what the request decoders allow, a message the protocol does not allow at
// that point closes the channel (the stream can no longer be followed), and
// a well-framed request that cannot be served gets a reply with a non-zero
// status.
#pragma once

#include "search/vel_comm.h"
#include "search/wire_message.h"
#include "tools/qvroserver/page_service.h"
#include "tools/qvroserver/search_results.h"
#include "tools/qvroserver/server_faults.h"
#include "tools/qvroserver/server_library.h"
#include "tools/qvroserver/server_log.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The status of a well-framed request the server cannot serve (a malformed
// search, result pages before any search). The protocol has no code of its
// own for it; the client takes any non-zero status as a failed request.
inline constexpr int32_t kStatusRequestRefused = 0x8000;
// Pieces of the frequency table.
inline constexpr uint32_t kFrequencyTablePieceBytes = 16384;

class CClientConnection {
public:
    CClientConnection(const ServerLibrary& library, const ServerFaults& faults, std::unique_ptr<CVelComm> channel,
                      std::string name, ServerLog& log, std::function<void()> stopServer);

    // Serves the client; returns when it is done with it (the channel is
    // then closed).
    void Run();
    // From another thread: ends a transfer in progress, so that Run returns.
    void Shutdown();

private:
    enum class Next { Serve, End };

    bool Logon();
    Next Serve(const ChannelHeader& header);
    Next Search(const ChannelHeader& header);
    // A reply that the client's receiver reads, with the faults applied.
    Next Reply(const std::optional<WireMessage>& message);
    void Note(const std::string& line);

    const ServerLibrary& m_library;
    const ServerFaults& m_faults;
    std::unique_ptr<CVelComm> m_channel;
    std::string m_name;
    ServerLog& m_log;
    std::function<void()> m_stopServer;
    std::mutex m_closeMutex; // Shutdown from another thread never meets Close
    bool m_closed = false;
    PageService m_pages;
    SearchResults m_results;
    bool m_searched = false;
    std::optional<uint32_t> m_currentPage;
};
