// Starting the local search server. The server is this test program
// again, reached through a link named as the server program in the folder
// that the registry names; started under that name it plays the server as
// the file "fake-server.txt" of its working folder says: set the ready
// event and stay, end at once, or stay without ever being ready.
#include "search/local_search_server.h"

#include "common/registry_settings.h"
#include "platform/kernel/event.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/sysroot/sysroot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

constexpr const char* kRoleFile = "fake-server.txt";
constexpr const char* kQuitEvent = "test-fake-server-quit";
constexpr plat::Timeout kStay = plat::Timeout(10000);

std::string ProgramName()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string first;
    std::getline(in, first, '\0');
    return std::filesystem::path(first).filename().string();
}

// Plays the server when this program was started as one; otherwise does
// nothing.
int PlayServerIfStartedAsOne()
{
    if (ProgramName() != ServerProgramFileName(kServerProgramName))
        return 0;
    std::ifstream role(kRoleFile);
    std::string behaviour;
    std::string root;
    if (!std::getline(role, behaviour) || !std::getline(role, root))
        std::_Exit(9);
    plat::SetSystemRoot(root);
    if (behaviour == "exit")
        std::_Exit(3);
    plat::Event quit = plat::Event::Create(kQuitEvent, plat::EventReset::Manual, false);
    if (behaviour == "ready") {
        plat::Event ready = plat::Event::Create(kServerReadyEvent, plat::EventReset::Manual, false);
        ready.Set();
        quit.Wait(kStay);
        std::_Exit(0);
    }
    quit.Wait(kStay);
    std::_Exit(0);
}

const int s_playedServer = PlayServerIfStartedAsOne();

// Children of this process, zombies included.
int ChildProcesses()
{
    int count = 0;
    std::string parent = std::to_string(getpid());
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc", error); !error && it != std::filesystem::directory_iterator();
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end while its stat file is read, which makes the
        // read fail (ESRCH): read with plain calls and skip it then.
        std::string text;
        if (std::FILE* stat = std::fopen((it->path() / "stat").c_str(), "r")) {
            char buffer[512];
            size_t got = std::fread(buffer, 1, sizeof buffer, stat);
            text.assign(buffer, got);
            std::fclose(stat);
        }
        size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        // After the name: state, then the parent's id.
        std::string fields = text.substr(close + 2);
        size_t space = fields.find(' ');
        if (space != std::string::npos && fields.substr(space + 1, fields.find(' ', space + 1) - space - 1) == parent)
            ++count;
    }
    return count;
}

class LocalServerTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ASSERT_EQ(s_playedServer, 0);
        m_folder = Root() / "server";
        std::filesystem::create_directories(m_folder);
        std::filesystem::create_symlink(std::filesystem::read_symlink("/proc/self/exe"),
            m_folder / ServerProgramFileName(kServerProgramName));
        ASSERT_TRUE(CreateRegistryKeys());
        ASSERT_TRUE(WriteServerRootPath(m_folder.c_str()));
        m_quit = plat::Event::Create(kQuitEvent, plat::EventReset::Manual, false);
        ASSERT_TRUE(m_quit);
    }

    void TearDown() override
    {
        m_quit.Set();
        KernelTest::TearDown();
    }

    void Plays(const char* behaviour)
    {
        std::ofstream(m_folder / kRoleFile) << behaviour << "\n" << Root().string() << "\n";
    }

    // Ends every server still running and waits (bounded) until no child
    // of ours is left, not even a zombie.
    bool NoChildLeft()
    {
        m_quit.Set();
        plat::Deadline deadline(kStay);
        while (ChildProcesses() > 0 && !deadline.HasPassed())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ChildProcesses() == 0;
    }

    std::filesystem::path m_folder;
    plat::Event m_quit;
};

TEST_F(LocalServerTest, AServerThatSetsItsReadyEventIsStartedAndKeepsRunning)
{
    Plays("ready");
    EXPECT_EQ(StartSearchServer(), 1);
    EXPECT_EQ(ChildProcesses(), 1) << "the server runs on after the start";
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(LocalServerTest, AServerThatEndsBeforeItIsReadyFailsTheStart)
{
    Plays("exit");
    EXPECT_EQ(StartSearchServer(), 0);
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(LocalServerTest, AReadyEventAlreadySetStartsAtOnce)
{
    plat::Event earlier = plat::Event::Create(kServerReadyEvent, plat::EventReset::Manual, false);
    ASSERT_TRUE(earlier.Set());
    // This server never gets ready itself: only the event set before can
    // end the wait, long before the server would end.
    Plays("silent");
    EXPECT_EQ(StartSearchServer(), 1);
    EXPECT_EQ(ChildProcesses(), 1);
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(LocalServerTest, AServerThatNeverGetsReadyIsEndedWhenTheBoundPasses)
{
    Plays("silent");
    EXPECT_EQ(StartSearchServer(plat::Timeout(300)), 0);
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(LocalServerTest, NoFolderOrNoProgramFailsTheStart)
{
    ASSERT_TRUE(WriteServerRootPath((Root() / "elsewhere").c_str()));
    EXPECT_EQ(StartSearchServer(), 0);
    ASSERT_TRUE(WriteServerRootPath(""));
    EXPECT_EQ(StartSearchServer(), 0);
    EXPECT_TRUE(NoChildLeft());
}

TEST(ServerProgramPath, TheLayoutNameMapsToOurProgramWithOrWithoutASeparator)
{
    EXPECT_EQ(ServerProgramFileName("QvroServer.exe"), "qvroserver");
    EXPECT_EQ(ServerProgramFileName("QVROSERVER.EXE"), "qvroserver");
    EXPECT_EQ(ServerProgramFileName("other.exe"), "other.exe");
    for (const char* folder : { "/opt/qvro/server", "/opt/qvro/server/", "/opt/qvro/server\\" }) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(ServerProgramPath(folder), std::filesystem::path("/opt/qvro/server/qvroserver"));
    }
}

} // namespace
