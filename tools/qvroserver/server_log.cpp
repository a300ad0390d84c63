/*
 * Passes each line to the sink or to standard error under one mutex, so a sink must not call Write
 * itself.
 */
#include "tools/qvroserver/server_log.h"

#include <cstdio>

void ServerLog::Write(std::string_view line)
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_sink) {
        m_sink(line);
        return;
    }
    std::fprintf(stderr, "QvroServer: %.*s\n", static_cast<int>(line.size()), line.data());
}
