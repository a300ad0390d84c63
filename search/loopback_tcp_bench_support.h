// Plain loopback TCP sockets for the benchmarks that measure a channel
// against the bare transport: a connected pair with Nagle's delay off on
// both ends, as the channel has it, and whole-length transfers.
#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <initializer_list>

inline bool SendExactly(int fd, const unsigned char* data, int length)
{
    for (int done = 0; done < length;) {
        ssize_t sent = send(fd, data + done, static_cast<std::size_t>(length - done), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<int>(sent);
    }
    return true;
}

inline bool ReceiveExactly(int fd, unsigned char* data, int length)
{
    for (int done = 0; done < length;) {
        ssize_t got = recv(fd, data + done, static_cast<std::size_t>(length - done), 0);
        if (got <= 0)
            return false;
        done += static_cast<int>(got);
    }
    return true;
}

// Both ends of one loopback connection; not open when it could not be made.
class LoopbackTcpPair {
public:
    LoopbackTcpPair()
    {
        int on = 1;
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int client = socket(AF_INET, SOCK_STREAM, 0);
        if (m_listener < 0 || client < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || listen(m_listener, 1) != 0
            || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0
            || connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (client >= 0)
                close(client);
            return;
        }
        m_client = client;
        m_server = accept(m_listener, nullptr, nullptr);
        setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        setsockopt(m_server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ~LoopbackTcpPair()
    {
        for (int fd : { m_client, m_server, m_listener })
            if (fd >= 0)
                close(fd);
    }
    LoopbackTcpPair(const LoopbackTcpPair&) = delete;
    LoopbackTcpPair& operator=(const LoopbackTcpPair&) = delete;

    bool IsOpen() const { return m_client >= 0 && m_server >= 0; }
    int Client() const { return m_client; }
    int Server() const { return m_server; }
    // Ends the serving side's loop: its next receive sees the end.
    void EndClient() const { shutdown(m_client, SHUT_RDWR); }

private:
    int m_listener = -1;
    int m_client = -1;
    int m_server = -1;
};
