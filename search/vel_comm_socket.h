// The TCP channel. The server listens on every local address; the client
// takes a name of digits and dots as a dotted IPv4 address and resolves any
// other name, using its first IPv4 address. Both ends turn Nagle's delay
// off, since every message starts with a small header.
//
// The port is the search server's 8543 unless the object is built with
// another one; a server built with port 0 listens on a free port that
// Port() then tells (for tests, which must not depend on 8543 being free).
#pragma once

#include "search/vel_comm.h"

class CVelCommSocket : public CVelComm {
public:
    static constexpr int kSearchServerPort = 8543;
    static constexpr int kBacklog = 4;

    explicit CVelCommSocket(int port = kSearchServerPort);
    ~CVelCommSocket() override;

    bool Listen(int instances) override;
    bool InitClient() override;
    std::unique_ptr<CVelComm> Accept(plat::Timeout timeout) override;
    bool Connect(std::string_view serverName, plat::Timeout timeout) override;
    void Close() override;
    int Send(const void* data, int length) override;
    int Receive(void* buffer, int length) override;
    void Shutdown() override;

    // The port a listening server is bound to, else the one it was built with.
    int Port() const;

private:
    bool Fail(const char* what, int error);

    int m_port;
    int m_socket = -1;
};
