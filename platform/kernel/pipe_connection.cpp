#include "platform/kernel/pipe_connection.h"

#include "platform/kernel/object_name.h"
#include "platform/sysroot/sysroot.h"
#include "platform/kernel/unix_address.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace plat {

namespace {

// Waits until the socket is ready for the given direction, or is closed or
// shut down (then the transfer call that follows reports it); false when the
// deadline passed first.
bool WaitReady(int fd, short events, const Deadline& deadline)
{
    for (;;) {
        pollfd entry { fd, events, 0 };
        int ready = poll(&entry, 1, deadline.PollMilliseconds());
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return true;
        if (ready == 0 && deadline.HasPassed())
            return false;
    }
}

} // namespace

PipeConnection::~PipeConnection() { Close(); }

PipeConnection::PipeConnection(PipeConnection&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_error(other.m_error)
{
}

PipeConnection& PipeConnection::operator=(PipeConnection&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
    }
    return *this;
}

PipeConnection PipeConnection::Failed(int error)
{
    PipeConnection connection;
    connection.m_error = error;
    return connection;
}

PipeConnection PipeConnection::Connect(std::string_view name, Timeout timeout)
{
    std::string fileName = KernelObjectFileName("pipe", name);
    if (fileName.empty())
        return Failed(EINVAL);
    std::filesystem::path folder = RuntimeFolder();
    if (folder.empty())
        return Failed(EACCES);
    detail::UnixAddress address;
    if (!address.Build(folder, fileName))
        return Failed(errno);

    PipeConnection connection;
    connection.m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (connection.m_fd < 0)
        return Failed(errno);
    Deadline deadline(timeout);
    while (connect(connection.m_fd, address.Get(), address.Length()) != 0) {
        // A non-blocking local connect completes at once or fails at once;
        // EAGAIN alone means a listener that is there but behind.
        int error = errno;
        if (error == EINTR)
            continue;
        if (error != EAGAIN || deadline.HasPassed())
            return Failed(error == EAGAIN ? ETIMEDOUT : error);
        std::this_thread::sleep_for(deadline.RemainingAtMost(Timeout(10)));
    }
    return connection;
}

std::size_t PipeConnection::Read(void* buffer, std::size_t length, Timeout timeout)
{
    if (m_fd < 0)
        return 0;
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    Deadline deadline(timeout);
    while (done < length) {
        ssize_t got = recv(m_fd, bytes + done, length - done, MSG_DONTWAIT);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
            continue;
        }
        if (got == 0)
            break; // the peer closed or the connection was shut down
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || !WaitReady(m_fd, POLLIN, deadline))
            break;
    }
    return done;
}

std::size_t PipeConnection::Write(const void* data, std::size_t length, Timeout timeout)
{
    if (m_fd < 0)
        return 0;
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    Deadline deadline(timeout);
    while (done < length) {
        // MSG_NOSIGNAL: a peer that went away is a short count, not SIGPIPE.
        ssize_t sent = send(m_fd, bytes + done, length - done, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent == 0 || errno != EAGAIN || !WaitReady(m_fd, POLLOUT, deadline))
            break;
    }
    return done;
}

void PipeConnection::Shutdown()
{
    if (m_fd >= 0)
        shutdown(m_fd, SHUT_RDWR);
}

void PipeConnection::Close()
{
    if (m_fd >= 0)
        close(std::exchange(m_fd, -1));
}

} // namespace plat
