/*
 * Runs children through Process and checks what they were given, how they end and that they are
 * reaped. Children take instructions from environment variables and answer by exit code or by a
 * report file, which the parent reads after the exit. The process-wait-for-go child waits for the
 * event "go", which the parent has to create before the start. NoChildLeft sees every child of the
 * test process, so a child left behind by one test could fail another.
 */
#include "platform/kernel/process.h"

#include "platform/kernel/event.h"
#include "platform/kernel/kernel_test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using plat::Process;
using plat::ProcessStartInfo;
using plat::Timeout;
using plat::WaitResult;

int ExitWithTheAskedCode()
{
    const char* code = std::getenv("QVRO_TEST_EXIT");
    return code ? std::atoi(code) : 2;
}
ChildRole s_exitCode {"process-exit-code", ExitWithTheAskedCode};

// Writes what it was started with into QVRO_TEST_OUT: its working folder,
// QVRO_TEST_INHERITED or "<unset>", its descriptors beyond the standard
// three, and its arguments, one a line.
int ReportHowItWasStarted()
{
    const char* out = std::getenv("QVRO_TEST_OUT");
    if (!out)
        return 2;
    int extra = -1; // less the listing's own
    // With only the standard three open, the listing's own descriptor adds 1 to -1 and gives 0.
    // The report file is opened afterwards, so it is not counted.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        extra += std::atoi(entry.path().filename().c_str()) > 2;
    std::ofstream report(out);
    report << std::filesystem::current_path().string() << "\n";
    const char* inherited = std::getenv("QVRO_TEST_INHERITED");
    report << (inherited ? inherited : "<unset>") << "\n";
    report << extra << "\n";
    // Each argument in cmdline ends in a NUL, so an empty one still comes out as an empty line.
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    std::string argument;
    std::getline(commandLine, argument, '\0'); // the program
    while (std::getline(commandLine, argument, '\0'))
        report << argument << "\n";
    return report ? 0 : 3;
}
ChildRole s_report {"process-report", ReportHowItWasStarted};

int WaitForGo()
{
    plat::Event go = plat::Event::OpenExisting("go");
    return go && go.Wait(kChildWait) == WaitResult::Signaled ? 0 : 2;
}
ChildRole s_waitForGo {"process-wait-for-go", WaitForGo};

std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Whether the process has gone from the process table (a zombie has not).
bool Disappears(pid_t pid)
{
    // Polled, as a thread started by Process::Close does the reaping at some moment after the end;
    // gives up after 1000 rounds.
    for (int i = 0; i < 1000; ++i) {
        if (!std::filesystem::exists("/proc/" + std::to_string(pid)))
            return true;
        std::this_thread::sleep_for(Timeout(10));
    }
    return false;
}

bool NoChildLeft()
{
    // ECHILD means no child at all: one still running would give 0, and a zombie its id, being
    // reaped by this very call.
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

class ProcessTest : public KernelTest {};

TEST_F(ProcessTest, ReportsTheExitCodeOrTheSignalThatEndedIt)
{
    // 255 is the largest exit status waitpid can report, as it keeps only eight bits.
    for (int code : {0, 7, 255}) {
        Process child = StartChild("process-exit-code", {"QVRO_TEST_EXIT=" + std::to_string(code)});
        ASSERT_TRUE(child) << child.Error();
        // Holds even if the child has already ended, because the code is stored only when Wait
        // reaps it.
        EXPECT_FALSE(child.ExitCode());
        EXPECT_EQ(child.Wait(kChildWait), WaitResult::Signaled);
        EXPECT_EQ(child.ExitCode(), code);
        // Answered from the stored code; a second waitpid would find no such child.
        EXPECT_EQ(child.Wait(Timeout(0)), WaitResult::Signaled) << "and stays ended";
    }

    // Never set in this test, so the child is still waiting when it is killed.
    plat::Event go = plat::Event::Create("go", plat::EventReset::Manual, false);
    Process running = StartChild("process-wait-for-go");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(running.Wait(Timeout(50)), WaitResult::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, Timeout(50));
    EXPECT_TRUE(plat::IsProcessAlive(running.Id()));
    EXPECT_TRUE(running.Terminate());
    EXPECT_EQ(running.Wait(kChildWait), WaitResult::Signaled);
    EXPECT_EQ(running.ExitCode(), 128 + SIGKILL);
    // The wait above freed the id, so no signal may be sent to it any more.
    EXPECT_FALSE(running.Terminate());
}

TEST_F(ProcessTest, StartsWithTheGivenFolderEnvironmentAndArgumentsAndNoOtherDescriptor)
{
    std::filesystem::path folder = Root() / "server folder";
    std::filesystem::create_directory(folder);
    std::filesystem::path out = Root() / "report";
    int open = ::open("/dev/null", O_RDONLY); // not close-on-exec on purpose
    ASSERT_GE(open, 0);

    setenv("QVRO_TEST_INHERITED", "yes", 1);
    ProcessStartInfo info = ChildStartInfo("process-report", {"QVRO_TEST_OUT=" + out.string()});
    info.workingFolder = folder;
    // Nothing here means anything to a shell, because none runs.
    info.arguments = {"two words", "$HOME", "; rm -rf /", "*", ""};
    Process child = Process::Start(info);
    ASSERT_TRUE(child);
    EXPECT_EQ(ExitCodeOf(child), 0);
    // In the order of the report: folder, variable, count of extra descriptors (0 although
    // /dev/null is open here), arguments.
    std::vector<std::string> expected = {folder.string(), "yes", "0", "two words", "$HOME", "; rm -rf /", "*", ""};
    EXPECT_EQ(Lines(out), expected);

    // An environment of our own replaces the inherited one.
    info.environment = ChildRoleEnvironment("process-report",
        {"QVRO_TEST_OUT=" + out.string(), "QVRO_SYSROOT=" + Root().string(), "QVRO_TEST_INHERITED="});
    info.arguments.clear();
    Process second = Process::Start(info);
    EXPECT_EQ(ExitCodeOf(second), 0);
    std::vector<std::string> lines = Lines(out);
    ASSERT_GE(lines.size(), 2u);
    // Written only when getenv finds no such variable, so the parent's "yes" did not get through.
    EXPECT_EQ(lines[1], "<unset>");
    unsetenv("QVRO_TEST_INHERITED");
    close(open);
}

TEST_F(ProcessTest, AProgramThatCannotRunFailsTheStartAndLeavesNoChild)
{
    std::filesystem::create_directory(Root() / "folder");
    // Created without execute permission, hence EACCES below.
    std::ofstream(Root() / "not-a-program") << "data";
    struct Case {
        std::filesystem::path program;
        std::filesystem::path workingFolder;
        int error;
    };
    // The folder is entered before the program runs, so a missing one gives ENOENT even with a
    // program that exists. The empty path is turned away with EINVAL before any spawn.
    const Case cases[] = {
        {Root() / "missing", {}, ENOENT},
        {Root() / "folder", {}, EACCES},
        {Root() / "not-a-program", {}, EACCES},
        {"/proc/self/exe", Root() / "no-such-folder", ENOENT},
        {"", {}, EINVAL},
    };
    for (const Case& c : cases) {
        ProcessStartInfo info;
        info.program = c.program;
        info.workingFolder = c.workingFolder;
        Process process = Process::Start(info);
        EXPECT_FALSE(process) << c.program;
        EXPECT_EQ(process.Error(), c.error) << c.program;
        EXPECT_EQ(process.Wait(Timeout(0)), WaitResult::Failed);
        EXPECT_TRUE(NoChildLeft()) << c.program;
    }
}

TEST_F(ProcessTest, NoZombieIsLeftWhetherWaitedForOrClosedWhileRunning)
{
    Process waited = StartChild("process-exit-code", {"QVRO_TEST_EXIT=0"});
    pid_t waitedId = waited.Id();
    ASSERT_EQ(waited.Wait(kChildWait), WaitResult::Signaled);
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(waitedId)));

    plat::Event go = plat::Event::Create("go", plat::EventReset::Manual, false);
    Process running = StartChild("process-wait-for-go");
    // Taken now because Close sets the id to -1.
    pid_t runningId = running.Id();
    running.Close();
    running.Close();
    EXPECT_TRUE(plat::IsProcessAlive(runningId)) << "closing the handle does not end it";
    go.Set();
    EXPECT_TRUE(Disappears(runningId)) << "ended and reaped";
}

TEST_F(ProcessTest, AnEndedProcessIsNotAliveEvenBeforeItIsReaped)
{
    EXPECT_TRUE(plat::IsProcessAlive(getpid()));
    // To kill, 0 means the caller's process group and -1 every process it may signal, so both must
    // be refused before that call.
    EXPECT_FALSE(plat::IsProcessAlive(0));
    EXPECT_FALSE(plat::IsProcessAlive(-1));

    Process child = StartChild("process-exit-code", {"QVRO_TEST_EXIT=0"});
    bool seenEnded = false;
    // No Wait in this loop: it would reap the child, and the point is that a zombie already counts
    // as ended.
    for (int i = 0; i < 1000 && !seenEnded; ++i) {
        seenEnded = !plat::IsProcessAlive(child.Id());
        std::this_thread::sleep_for(Timeout(10));
    }
    EXPECT_TRUE(seenEnded);
    EXPECT_TRUE(std::filesystem::exists("/proc/" + std::to_string(child.Id()))) << "a zombie until reaped";
    EXPECT_EQ(child.Wait(kChildWait), WaitResult::Signaled);
}

} // namespace
