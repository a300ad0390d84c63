// The diagnostic sink of the channel library and the data-file library.
// The system keeps no log: Open succeeds without creating a file and every
// message is dropped, so nothing handed to a sink (keys and passwords among
// it) ever reaches a file or a user. Callers rely only on Open returning 1.
#pragma once

#include <cstdio>
#include <string>

class CLogSink {
public:
    CLogSink() = default;
    ~CLogSink() { Close(); }

    CLogSink(const CLogSink&) = delete;
    CLogSink& operator=(const CLogSink&) = delete;

    int Open(const char* name, int level);
    int OpenPath(const char* path, int level);

    void Trace(const char* format, ...) { (void)format; }
    void Error(const char* format, ...) { (void)format; }
    void Flush(const char* format, ...) { (void)format; }

    void Close();

    bool IsOpen() const { return m_file != nullptr; }

private:
    std::FILE* m_file = nullptr;
    std::string m_name;
};

// The process-wide sinks of the two libraries.
CLogSink& ChannelLog();
CLogSink& DataFileLog();
