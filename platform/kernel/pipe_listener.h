// The server side of a local pipe: a listening Unix-domain socket (mode
// 0600) in the kernel object folder under a name, from which every client
// that connects gets a connection of its own.
//
// One live listener per name: Create fails with EADDRINUSE while another
// listener of the name is open in any process. A socket file left behind by
// a listener that died is removed and replaced.
#pragma once

#include "platform/kernel/pipe_connection.h"
#include "platform/kernel/timeout.h"

#include <memory>
#include <string>
#include <string_view>

namespace plat {

namespace detail {
class SharedObjectFile;
}

class PipeListener {
public:
    PipeListener() = default;
    ~PipeListener();
    PipeListener(PipeListener&& other) noexcept;
    PipeListener& operator=(PipeListener&& other) noexcept;
    PipeListener(const PipeListener&) = delete;
    PipeListener& operator=(const PipeListener&) = delete;

    // backlog: how many clients may wait to be accepted.
    static PipeListener Create(std::string_view name, int backlog = 16);

    bool IsOpen() const { return m_fd >= 0; }
    explicit operator bool() const { return IsOpen(); }
    int Error() const { return m_error; }

    // The next client's connection; a closed one (Error() ETIMEDOUT) when no
    // client came within the time-out.
    PipeConnection Accept(Timeout timeout);

    // Stops listening and removes the socket file; connections already
    // accepted stay open. Safe to call twice.
    void Close();

private:
    static PipeListener Failed(int error);

    std::shared_ptr<detail::SharedObjectFile> m_claim; // held while we listen
    int m_fd = -1;
    std::string m_socketPath;
    int m_error = 0;
};

} // namespace plat
