// Child processes: started from an argument vector (never through a shell),
// waited for with a time-out, and always reaped, so that none is left as a
// zombie. A child still running when its handle is closed is reaped by a
// thread of ours when it ends; it keeps running meanwhile.
#pragma once

#include "platform/kernel/timeout.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct ProcessStartInfo {
    std::filesystem::path program;       // made absolute against our working folder
    std::vector<std::string> arguments;  // after the program's own name
    std::filesystem::path workingFolder; // empty: ours
    // NAME=VALUE entries; none: ours.
    std::optional<std::vector<std::string>> environment;
};

class Process {
public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The child inherits no descriptor beyond standard input, output and
    // error, and starts with no signal blocked or ignored. A program that
    // cannot be run fails here (Error() is then its errno).
    static Process Start(const ProcessStartInfo& info);

    bool IsOpen() const { return m_pid > 0; }
    explicit operator bool() const { return IsOpen(); }
    int Error() const { return m_error; }
    pid_t Id() const { return m_pid; }

    // Signaled once the process has ended (and is reaped), else TimedOut.
    WaitResult Wait(Timeout timeout);
    bool HasEnded() { return Wait(Timeout(0)) == WaitResult::Signaled; }
    // The exit status once it has ended, 128 + the signal number when a
    // signal ended it; none while it runs.
    std::optional<int> ExitCode() const { return m_exitCode; }
    // Ends the process at once (SIGKILL); Wait then reaps it.
    bool Terminate();

    // Safe to call twice.
    void Close();

private:
    bool Reap(bool block);

    pid_t m_pid = -1;
    int m_pidFd = -1; // -1 where the kernel has no process descriptors
    std::optional<int> m_exitCode;
    int m_error = 0;
};

// Whether a process of that id exists and has not ended (a zombie has).
bool IsProcessAlive(pid_t pid);

} // namespace plat
