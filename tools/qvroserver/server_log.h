// The server's log: one line per event, to standard error unless a sink is
// given (tests collect the lines). Lines name users, addresses and message
// kinds, never a password, a response or a key.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class ServerLog {
public:
    using Sink = std::function<void(std::string_view line)>;

    explicit ServerLog(Sink sink = {})
        : m_sink(std::move(sink))
    {
    }

    void Write(std::string_view line);

private:
    std::mutex m_mutex;
    Sink m_sink;
};
