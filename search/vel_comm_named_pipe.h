// The local pipe channel: one full-duplex local socket per client under the
// name of the server-to-client pipe. It reaches only a server on this
// machine: Connect takes a host name that names this machine (see
// server_host_name.h) and fails for any other name without touching
// anything. One socket carries both directions, where two pipes opened one
// after the other could be paired crosswise between clients that connect at
// the same moment.
#pragma once

#include "platform/kernel/pipe_connection.h"
#include "platform/kernel/pipe_listener.h"
#include "search/vel_comm.h"

class CVelCommNamedPipe : public CVelComm {
public:
    static constexpr const char* kPipeName = "QvroSrchSrv-Pipe-Srv2Clt";

    CVelCommNamedPipe() = default;
    ~CVelCommNamedPipe() override;

    bool Listen(int instances) override;
    bool InitClient() override;
    std::unique_ptr<CVelComm> Accept(plat::Timeout timeout) override;
    bool Connect(std::string_view serverName, plat::Timeout timeout) override;
    void Close() override;
    int Send(const void* data, int length) override;
    int Receive(void* buffer, int length) override;
    void Shutdown() override;

private:
    bool Fail(std::string_view where, int error);

    plat::PipeListener m_listener;
    plat::PipeConnection m_connection;
};
