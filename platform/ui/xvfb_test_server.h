// For tests (include from *_test.cpp only): a private X server (Xvfb) for
// one test, on a display number the server picks itself, so that tests
// running at the same time never meet. The server goes when the object
// does. A machine without the Xvfb program skips the test; on every other
// failure to start the test fails.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace plat::testing {

class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { Stop(); }

    // The Xvfb program on PATH; empty when there is none.
    static std::string Program()
    {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        while (start <= dirs.size()) {
            std::size_t end = dirs.find(':', start);
            std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / "Xvfb";
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return {};
    }

    // Starts the server with one screen of that geometry and waits (at
    // most 15 s) until it takes connections. False with *error otherwise.
    bool Start(const std::string& screen, std::string* error)
    {
        std::string program = Program();
        int fds[2];
        if (program.empty() || pipe2(fds, O_CLOEXEC) != 0) {
            *error = program.empty() ? "no Xvfb program" : "no pipe";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = { program, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
            "-noreset" };
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            m_pid = -1;
            *error = "cannot start " + program;
            return false;
        }
        std::string number;
        pollfd p { fds[0], POLLIN, 0 };
        for (int waited = 0; waited < 150 && number.find('\n') == std::string::npos; ++waited) {
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buffer[16];
            ssize_t got = read(fds[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            number.append(buffer, std::size_t(got));
        }
        close(fds[0]);
        if (number.empty() || number.find('\n') == std::string::npos) {
            *error = "Xvfb did not report its display within 15 s";
            Stop();
            return false;
        }
        m_display = ":" + number.substr(0, number.find('\n'));
        return true;
    }

    const std::string& Display() const { return m_display; }

    // Ends the server (SIGTERM, then SIGKILL after 5 s) and waits for it.
    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        for (int waited = 0; waited < 500; ++waited) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            usleep(10000);
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

} // namespace plat::testing

// Starts the server for this test, or skips the test when the machine has
// no Xvfb program.
#define QVRO_START_XVFB(server)                                                                                        \
    do {                                                                                                               \
        if (::plat::testing::XvfbServer::Program().empty())                                                            \
            GTEST_SKIP() << "the Xvfb program is not installed";                                                       \
        std::string xvfbError;                                                                                         \
        ASSERT_TRUE((server).Start("1024x768x24", &xvfbError)) << xvfbError;                                          \
    } while (false)
