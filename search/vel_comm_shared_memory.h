// The shared-memory channel (this machine only; the server name is not
// used). A client finds the server through a rendezvous: under the client
// mutex it reads the next connection number from the 4-byte rendezvous
// mapping, sets the listen event and waits for the connect event, which the
// server sets once it has created that connection's objects
// (shm_connection.h) and counted the number up.
//
// One server listens per user: Listen fails while another server's listen
// event exists, since a second server would count connections from 0 again
// and hand out numbers that the first one's clients hold.
#pragma once

#include "platform/kernel/event.h"
#include "platform/kernel/file_mapping.h"
#include "search/shm_connection.h"
#include "search/vel_comm.h"

#include <memory>

class CVelCommSharedMemory : public CVelComm {
public:
    static constexpr const char* kRendezvousMapping = "Qvro-shmem-connect";
    static constexpr const char* kListenEvent = "Qvro-search-filemap-listen";
    static constexpr const char* kConnectEvent = "Qvro-search-filemap-connect";
    static constexpr const char* kClientMutex = "qvro-srch-srv-mutex";

    CVelCommSharedMemory() = default;
    ~CVelCommSharedMemory() override;

    bool Listen(int instances) override;
    bool InitClient() override;
    std::unique_ptr<CVelComm> Accept(plat::Timeout timeout) override;
    bool Connect(std::string_view serverName, plat::Timeout timeout) override;
    void Close() override;
    int Send(const void* data, int length) override;
    int Receive(void* buffer, int length) override;
    void Shutdown() override;

private:
    bool Fail(std::string text);

    plat::FileMapping m_rendezvous;
    plat::MappedView m_counter; // the 4-byte next connection number
    plat::Event m_listenEvent;
    plat::Event m_connectEvent;
    std::unique_ptr<ShmConnection> m_connection;
};
