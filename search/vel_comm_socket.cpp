/*
 * Moves a channel's bytes over one TCP socket, which is a listening one, a client's not yet
 * connected one or a connected one. A server calls Listen and then Accept, which gives a new
 * object per connection and leaves the listening one usable; a client calls InitClient and then
 * Connect. Failures in Listen, InitClient and Connect go through Fail, which closes the socket, so
 * a client starts again with InitClient. Send and Receive repeat until the whole length has moved,
 * and a short count tells that the stream ended or failed.
 */
#include "search/vel_comm_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace {

bool IsDottedAddressText(std::string_view name)
{
    for (char c : name)
        if (!(c >= '0' && c <= '9') && c != '.')
            return false;
    // The loop has nothing to reject in an empty name, so it is ruled out here and goes to the
    // resolver.
    return !name.empty();
}

// The first IPv4 address of the name, in network order.
bool ResolveServer(std::string_view name, in_addr* address)
{
    // A string_view need not end in a null, which both look-up functions require.
    std::string text(name);
    if (IsDottedAddressText(name))
        return inet_pton(AF_INET, text.c_str(), address) == 1;
    addrinfo hints {};
    // Limiting the family to IPv4 is what makes the cast of ai_addr to sockaddr_in valid below.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

// Nagle's delay off, and a bound on how long a send waits for the peer to
// take earlier bytes.
bool PrepareConnectedSocket(int fd)
{
    int on = 1;
    auto wait = std::chrono::duration_cast<std::chrono::microseconds>(CVelComm::kSendWait);
    // The option wants seconds and microseconds apart: a wait of 2500 ms would become 2 s and
    // 500000 us. When it runs out, send fails and Send returns a short count.
    timeval sendWait {static_cast<time_t>(wait.count() / 1000000), static_cast<suseconds_t>(wait.count() % 1000000)};
    return setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) == 0
        && setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendWait, sizeof sendWait) == 0;
}

// Waits for one event of the socket within the time-out; errno set when not.
bool PollFor(int fd, short events, plat::Timeout timeout)
{
    // The deadline is fixed once, so polls cut short by signals do not lengthen the wait.
    plat::Deadline deadline(timeout);
    for (;;) {
        pollfd entry {fd, events, 0};
        int ready = poll(&entry, 1, deadline.PollMilliseconds());
        // An error or hang-up on the socket also counts as ready, so the caller still has to ask
        // what happened.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready == 0 && deadline.HasPassed()) {
            errno = ETIMEDOUT;
            return false;
        }
    }
}

// Connects the blocking socket within the time-out.
bool ConnectWithin(int fd, const sockaddr_in& address, plat::Timeout timeout)
{
    // The old flags are kept so that success can restore them. The failure paths leave the socket
    // non-blocking, which is harmless because Connect then closes it through Fail.
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // A connect interrupted by a signal goes on in the background, so it is waited for like
        // one in progress.
        if (errno != EINPROGRESS && errno != EINTR)
            return false;
        if (!PollFor(fd, POLLOUT, timeout))
            return false;
        // The socket turns writable when the connection is refused too; SO_ERROR holds the real
        // outcome, and it is copied to errno for Connect's error text.
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return false;
        if (error != 0) {
            errno = error;
            return false;
        }
    }
    // Back to blocking, since Receive relies on recv waiting for data.
    return fcntl(fd, F_SETFL, flags) == 0;
}

} // namespace

CVelCommSocket::CVelCommSocket(int port)
    : m_port(port)
{
}

CVelCommSocket::~CVelCommSocket() { Close(); }

bool CVelCommSocket::Fail(const char* what, int error)
{
    // The text ends in the error number, as in "Fail to bind the socket - 98" when the port is
    // taken on Linux. The caller passes errno by value, so Close cannot change it.
    m_lastError = std::string(what) + " - " + std::to_string(error);
    Close();
    return false;
}

bool CVelCommSocket::Listen(int instances)
{
    Close();
    m_role = ChannelRole::Server;
    m_listenCount = instances;
    // Non-blocking, so that a client that gives up between the poll and the
    // accept cannot leave Accept waiting past its time-out.
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_socket < 0)
        return Fail("Fail to create the socket", errno);
    int on = 1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(m_port));
    // A server that restarts binds again while its old connections linger.
    if (setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
        return Fail("Fail to set the socket options", errno);
    if (bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Fail("Fail to bind the socket", errno);
    // The queue length is kBacklog; the instances argument is only stored.
    if (listen(m_socket, kBacklog) != 0)
        return Fail("Fail to listen", errno);
    return true;
}

bool CVelCommSocket::InitClient()
{
    Close();
    m_role = ChannelRole::Client;
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return Fail("Fail to create the socket", errno);
    int on = 1;
    if (setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
        return Fail("Fail to set the socket options", errno);
    return true;
}

std::unique_ptr<CVelComm> CVelCommSocket::Accept(plat::Timeout timeout)
{
    if (m_socket < 0 || m_role != ChannelRole::Server)
        return nullptr;
    plat::Deadline deadline(timeout);
    for (;;) {
        // Only the time left is passed on, so a retry does not start the wait afresh.
        if (!PollFor(m_socket, POLLIN, deadline.Remaining()))
            return nullptr;
        // On Linux the new socket does not inherit O_NONBLOCK from the listening one, so the
        // connected end blocks.
        int fd = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            auto channel = std::make_unique<CVelCommSocket>(m_port);
            channel->m_role = ChannelRole::Server;
            // The channel owns the descriptor from here, so the early return below closes it.
            channel->m_socket = fd;
            if (!PrepareConnectedSocket(fd))
                return nullptr;
            return channel;
        }
        // These errors mean a signal or a client that vanished before it was accepted; the wait
        // goes on for the next one.
        if (errno != EINTR && errno != ECONNABORTED && errno != EAGAIN)
            return nullptr;
        if (deadline.HasPassed())
            return nullptr;
    }
}

bool CVelCommSocket::Connect(std::string_view serverName, plat::Timeout timeout)
{
    if (m_socket < 0)
        return Fail("Fail to connect: no socket", EBADF);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(m_port));
    if (!ResolveServer(serverName, &address.sin_addr))
        return Fail("Fail to find the server's address", EHOSTUNREACH);
    if (!ConnectWithin(m_socket, address, Bounded(timeout)) || !PrepareConnectedSocket(m_socket))
        return Fail("Fail to connect", errno);
    return true;
}

int CVelCommSocket::Send(const void* data, int length)
{
    const auto* bytes = static_cast<const char*>(data);
    int done = 0;
    while (m_socket >= 0 && done < length) {
        // MSG_NOSIGNAL: a peer that went away is a short count, not SIGPIPE.
        ssize_t sent = send(m_socket, bytes + done, static_cast<std::size_t>(length - done), MSG_NOSIGNAL);
        // errno is read only after a negative result. An interrupted send is repeated from the
        // first byte not yet taken.
        if (sent > 0)
            done += static_cast<int>(sent);
        else if (sent == 0 || errno != EINTR)
            break;
    }
    return done;
}

int CVelCommSocket::Receive(void* buffer, int length)
{
    auto* bytes = static_cast<char*>(buffer);
    int done = 0;
    while (m_socket >= 0 && done < length) {
        ssize_t got = recv(m_socket, bytes + done, static_cast<std::size_t>(length - done), 0);
        // Zero means that the peer closed or that Shutdown was called here; the bytes read so far
        // are still counted.
        if (got > 0)
            done += static_cast<int>(got);
        else if (got == 0 || errno != EINTR)
            break;
    }
    return done;
}

void CVelCommSocket::Shutdown()
{
    // This wakes a thread blocked in recv but keeps the descriptor open, so its number cannot be
    // reused while that thread still holds it.
    if (m_socket >= 0)
        shutdown(m_socket, SHUT_RDWR);
}

void CVelCommSocket::Close()
{
    // The member becomes -1 as the descriptor is closed, so a second Close does nothing.
    if (m_socket >= 0)
        close(std::exchange(m_socket, -1));
}

int CVelCommSocket::Port() const
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    if (m_role == ChannelRole::Server && m_socket >= 0
        && getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        return ntohs(address.sin_port);
    return m_port;
}
