// One end of a local pipe connection: a full-duplex byte stream between two
// processes of this user over a Unix-domain socket in the kernel object
// folder. The client end comes from Connect, the server end from
// PipeListener::Accept.
//
// Read and Write move exactly the bytes asked for unless the peer goes away,
// the connection is shut down or the time-out passes; they return the count
// reached, so any other count than the one asked for is a failure. One
// thread may read while another writes; Shutdown, from any thread, ends a
// Read or Write in progress at once, which is how a thread blocked on the
// connection is released (Close only after that thread has been joined).
#pragma once

#include "platform/kernel/timeout.h"

#include <cstddef>
#include <string_view>

namespace plat {

inline constexpr Timeout kPipeConnectWait = Timeout(10000);

class PipeConnection {
public:
    PipeConnection() = default;
    ~PipeConnection();
    PipeConnection(PipeConnection&& other) noexcept;
    PipeConnection& operator=(PipeConnection&& other) noexcept;
    PipeConnection(const PipeConnection&) = delete;
    PipeConnection& operator=(const PipeConnection&) = delete;

    // Connects to the listener of the name. Fails at once (ENOENT or
    // ECONNREFUSED) when nobody listens; waits up to the time-out only while
    // a live listener's queue of new connections is full.
    static PipeConnection Connect(std::string_view name, Timeout timeout = kPipeConnectWait);

    bool IsOpen() const { return m_fd >= 0; }
    explicit operator bool() const { return IsOpen(); }
    int Error() const { return m_error; }

    std::size_t Read(void* buffer, std::size_t length, Timeout timeout);
    std::size_t Write(const void* data, std::size_t length, Timeout timeout);

    // Ends both directions: the peer reads the end of the stream, and a
    // Read or Write of ours in another thread returns. Safe to call twice.
    void Shutdown();
    // Safe to call twice.
    void Close();

private:
    friend class PipeListener;
    static PipeConnection Failed(int error);

    int m_fd = -1;
    int m_error = 0;
};

} // namespace plat
