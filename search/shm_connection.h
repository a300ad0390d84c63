// One connection over shared memory: a mapping of 65536 bytes holding two
// areas of 32768 bytes (server to client at offset 0, client to server at
// 32768), and for each area a "full" event that its writer sets when a
// chunk lies in it and an "empty" event that its reader sets when it has
// taken the chunk. The server creates the objects of connection n; the
// client opens them once the server has said they exist.
//
// A wait for the peer is cut into short slices; between slices the mapping
// tells whether the peer still holds it, so a peer that dies or closes ends
// the transfer with a short count instead of a wait without end. That
// needs the peer to have arrived: the server hands a connection out only
// once its client has opened it (AwaitPeer).
#pragma once

#include "platform/kernel/event.h"
#include "platform/kernel/file_mapping.h"
#include "platform/kernel/timeout.h"

#include <atomic>
#include <memory>
#include <string>

class ShmConnection {
public:
    enum class Side { Server, Client };

    static constexpr int kMappingBytes = 65536;
    static constexpr int kAreaBytes = 32768;
    static constexpr plat::Timeout kPeerArrivalWait = plat::Timeout(5000);
    static constexpr plat::Timeout kLivenessSlice = plat::Timeout(200);

    // The objects' names for connection n ("Qvro-search-server-3", ...).
    static std::string MappingName(int number);
    static std::string EventName(const char* base, int number);

    // The server creates connection n, the client opens it; null when the
    // mapping, its view or any of the four events cannot be had (then
    // nothing of it stays open).
    static std::unique_ptr<ShmConnection> Open(int number, Side side);

    // Waits until the peer holds the connection too; false when it has not
    // come within the bound.
    bool AwaitPeer(plat::Timeout bound) const;

    // In chunks of at most kAreaBytes; the count reached.
    int Send(const void* data, int length, plat::Timeout wait);
    int Receive(void* buffer, int length);
    void Shutdown();

private:
    ShmConnection() = default;

    // Takes the event, unless the peer goes away, the connection is shut
    // down or the bound passes first.
    bool WaitForPeer(plat::Event& event, plat::Timeout bound);

    plat::FileMapping m_mapping;
    plat::MappedView m_view;
    plat::Event m_receiveFull;
    plat::Event m_receiveEmpty;
    plat::Event m_sendFull;
    plat::Event m_sendEmpty;
    unsigned char* m_sendArea = nullptr;
    unsigned char* m_receiveArea = nullptr;
    std::atomic<bool> m_shutdown {false};
};
