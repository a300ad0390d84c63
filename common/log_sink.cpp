/*
 * Remembers the name a log is opened under and provides one shared sink for each of the two
 * libraries.
 */
#include "common/log_sink.h"

int CLogSink::Open(const char* name, int level)
{
    (void)level;
    // Remember the name only; no file is created.
    m_name = name ? name : "";
    return 1;
}

int CLogSink::OpenPath(const char* path, int level)
{
    return Open(path, level);
}

void CLogSink::Close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

CLogSink& ChannelLog()
{
    // Constructed on the first call, so initialisers of other static objects can already use it.
    static CLogSink sink;
    return sink;
}

CLogSink& DataFileLog()
{
    static CLogSink sink;
    return sink;
}
