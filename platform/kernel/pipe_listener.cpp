/*
 * Listens on a Unix-domain socket for one pipe name and hands each client over as a
 * PipeConnection. Create claims the name, clears a leftover socket file, then binds and listens;
 * Accept waits for a client until its deadline; Close undoes what Create set up. The claim is held
 * from before the socket file is touched until after it is removed, which keeps listeners of the
 * same name off each other's file.
 */
#include "platform/kernel/pipe_listener.h"

#include "platform/kernel/object_name.h"
#include "platform/sysroot/sysroot.h"
#include "platform/kernel/shared_object_file.h"
#include "platform/kernel/unix_address.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace plat {

PipeListener::~PipeListener() { Close(); }

PipeListener::PipeListener(PipeListener&& other) noexcept
    : m_claim(std::move(other.m_claim))
    , m_fd(std::exchange(other.m_fd, -1))
    , m_socketPath(std::move(other.m_socketPath))
    , m_error(other.m_error)
{
}

PipeListener& PipeListener::operator=(PipeListener&& other) noexcept
{
    if (this != &other) {
        Close();
        m_claim = std::move(other.m_claim);
        m_fd = std::exchange(other.m_fd, -1);
        m_socketPath = std::move(other.m_socketPath);
        m_error = other.m_error;
    }
    return *this;
}

PipeListener PipeListener::Failed(int error)
{
    PipeListener listener;
    listener.m_error = error;
    return listener;
}

PipeListener PipeListener::Create(std::string_view name, int backlog)
{
    // The claim is an object of its own beside the socket file: whoever
    // created it afresh is the one listener of the name.
    detail::SharedObjectSpec claimSpec;
    claimSpec.kind = "pipe-listener";
    bool claimedBefore = false;
    int error = 0;
    auto claim = detail::SharedObjectFile::Open(claimSpec, name, detail::Disposition::CreateOrOpen,
        &claimedBefore, &error);
    if (!claim)
        return Failed(error);
    if (claimedBefore)
        return Failed(EADDRINUSE);

    std::filesystem::path folder = RuntimeFolder();
    std::string fileName = KernelObjectFileName("pipe", name);
    detail::UnixAddress address;
    if (folder.empty() || !address.Build(folder, fileName))
        return Failed(folder.empty() ? EACCES : errno);

    PipeListener listener;
    listener.m_socketPath = (folder / fileName).string();
    // The claim must be held by now: without it the file could belong to a live listener, which
    // new clients could then no longer reach.
    unlink(listener.m_socketPath.c_str()); // left by a listener that died
    listener.m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener.m_fd < 0)
        return Failed(errno);
    if (bind(listener.m_fd, address.Get(), address.Length()) != 0) {
        // Close makes a system call that may change errno, so the value is kept first.
        error = errno;
        listener.m_socketPath.clear(); // not ours to remove
        listener.Close();
        return Failed(error);
    }
    // Until here the local claim guards the name and is dropped by the early returns; from here
    // Close drops it after the socket.
    listener.m_claim = std::move(claim);
    // The folder already keeps other accounts out; the mode says so again.
    if (chmod(listener.m_socketPath.c_str(), 0600) != 0 || listen(listener.m_fd, backlog) != 0) {
        error = errno;
        listener.Close();
        return Failed(error);
    }
    return listener;
}

PipeConnection PipeListener::Accept(Timeout timeout)
{
    if (m_fd < 0)
        return PipeConnection::Failed(EBADF);
    Deadline deadline(timeout);
    for (;;) {
        // Trying before the deadline check lets a zero time-out still take a client that is
        // already queued. The flags are given again because an accepted socket does not inherit
        // them from the listening one.
        int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            PipeConnection connection;
            connection.m_fd = fd;
            return connection;
        }
        // ECONNABORTED is a client that gave up while queued; the listener itself is still good.
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN)
            return PipeConnection::Failed(errno);
        if (deadline.HasPassed())
            return PipeConnection::Failed(ETIMEDOUT);
        pollfd entry { m_fd, POLLIN, 0 };
        if (poll(&entry, 1, deadline.PollMilliseconds()) < 0 && errno != EINTR)
            return PipeConnection::Failed(errno);
    }
}

void PipeListener::Close()
{
    if (m_fd >= 0)
        close(std::exchange(m_fd, -1));
    // The file goes while the claim is still held. With the claim dropped first, a new listener
    // could bind the same path and lose its file to this unlink.
    if (!m_socketPath.empty())
        unlink(m_socketPath.c_str());
    m_socketPath.clear();
    m_claim.reset();
}

} // namespace plat
