/*
 * Starts programs with posix_spawn, waits for them and collects their exit status. Reap reads the
 * status and stores it in m_exitCode; from then on the kernel may give the id to another process,
 * so Wait, Terminate and Close test m_exitCode before they use m_pid. Close reaps a child that has
 * ended and leaves one that still runs to a detached thread.
 */
#include "platform/kernel/process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace plat {

namespace {

// A build without the system call and a kernel that refuses it both give -1, which sends Wait to
// its sleeping loop instead of poll.
int OpenProcessDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    long fd = syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        // pidfd_open sets close-on-exec itself.
        return static_cast<int>(fd);
    }
#endif
    return -1;
}

// An exit with 7 gives 7; a death by SIGKILL, signal 9, gives 137.
int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// The pointers lead into the strings of texts, which must outlive the spawn call and not change
// before it.
std::vector<char*> NullTerminated(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

Process::~Process() { Close(); }

Process::Process(Process&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1))
    , m_pidFd(std::exchange(other.m_pidFd, -1))
    , m_exitCode(std::exchange(other.m_exitCode, std::nullopt))
    , m_error(other.m_error)
{
}

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other) {
        Close();
        m_pid = std::exchange(other.m_pid, -1);
        m_pidFd = std::exchange(other.m_pidFd, -1);
        m_exitCode = std::exchange(other.m_exitCode, std::nullopt);
        m_error = other.m_error;
    }
    return *this;
}

Process Process::Start(const ProcessStartInfo& info)
{
    Process process;
    std::error_code pathError;
    // Resolved here, because the child enters its working folder before it runs the program, and a
    // relative path would then be looked up there.
    std::filesystem::path program = std::filesystem::absolute(info.program, pathError);
    if (info.program.empty() || pathError) {
        process.m_error = EINVAL;
        return process;
    }

    std::vector<std::string> arguments { program.string() };
    arguments.insert(arguments.end(), info.arguments.begin(), info.arguments.end());
    std::vector<char*> argv = NullTerminated(arguments);
    std::vector<std::string> environment;
    std::vector<char*> envp;
    if (info.environment) {
        environment = *info.environment;
        envp = NullTerminated(environment);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!info.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, info.workingFolder.c_str());
    // Blocked and ignored signals survive an exec, so the child would otherwise inherit ours. The
    // two sets take effect only through the flags set below.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // A child that cannot run the program (or enter the folder) is reaped
    // by posix_spawn itself, which then returns the error.
    int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(),
        info.environment ? envp.data() : environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        process.m_error = error;
        return process;
    }
    process.m_pid = pid;
    process.m_pidFd = OpenProcessDescriptor(pid);
    return process;
}

// True once there is nothing left to wait for, false while the child runs and block is false.
// m_pid must be positive: waitpid takes -1 to mean any child and would collect another one's
// status.
bool Process::Reap(bool block)
{
    for (;;) {
        int status = 0;
        pid_t done = waitpid(m_pid, &status, block ? 0 : WNOHANG);
        if (done == m_pid) {
            m_exitCode = ExitCodeOf(status);
            return true;
        }
        if (done == 0)
            return false;
        if (errno == EINTR)
            continue;
        // Reaped elsewhere (ECHILD): it has ended, with a status we lost.
        m_exitCode = -1;
        return true;
    }
}

WaitResult Process::Wait(Timeout timeout)
{
    if (m_exitCode)
        return WaitResult::Signaled;
    if (m_pid <= 0)
        return WaitResult::Failed;
    Deadline deadline(timeout);
    for (;;) {
        if (Reap(false))
            return WaitResult::Signaled;
        // Tested after Reap, so that a time-out of 0 still looks once; HasEnded depends on that.
        if (deadline.HasPassed())
            return WaitResult::TimedOut;
        if (m_pidFd >= 0) {
            // The descriptor becomes readable when the process ends.
            pollfd entry { m_pidFd, POLLIN, 0 };
            // The result doesn't matter: after an end, a time-out or a signal, the loop asks Reap
            // again.
            poll(&entry, 1, deadline.PollMilliseconds());
        } else {
            std::this_thread::sleep_for(deadline.RemainingAtMost(Timeout(5)));
        }
    }
}

bool Process::Terminate()
{
    if (m_pid <= 0 || m_exitCode)
        return false;
    // Not reaped yet, so the id cannot have passed to another process.
    return kill(m_pid, SIGKILL) == 0;
}

void Process::Close()
{
    if (m_pid > 0 && !m_exitCode && !Reap(false)) {
        try {
            // The id is copied into the thread, which may outlive this object.
            std::thread([pid = m_pid] {
                int status = 0;
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        } catch (const std::system_error&) {
            // No thread to spare: the child is reaped when we end.
        }
    }
    if (m_pidFd >= 0)
        close(m_pidFd);
    m_pidFd = -1;
    m_pid = -1;
    m_exitCode.reset();
}

bool IsProcessAlive(pid_t pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 sends nothing and only checks; EPERM means the process exists but we may not signal
    // it.
    if (kill(pid, 0) != 0 && errno != EPERM)
        return false;
    // A zombie still answers kill; its state in /proc says it has ended.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    // The name in parentheses may itself hold spaces and parentheses, so the last one counts: in
    // "12 (a) b) S 1" it is at index 8 and the state S at 10.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return true;
    char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

} // namespace plat
