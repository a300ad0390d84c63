// The QvroServer program as the reader of the stand-alone edition runs it:
// started, it sets the ready event, serves the stand-alone account on every
// channel kind and ends when asked; a bad start ends it with a message and
// without the ready event.
#include "tools/qvroserver/qvro_server.h"

#include "platform/kernel/wait_event_or_process.h"
#include "tools/fixtures/run_program.h"
#include "tools/qvroserver/server_test_support.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <thread>

namespace {

// The upper limit for each wait on the program: for the ready event, the port file and the end of
// the process.
constexpr plat::Timeout kStartWait(20000);

// Runs the built program as a separate process, so arguments, exit codes and signals are tested
// along with the server itself.
class ServerProgram : public ServerTest {
protected:
    plat::Process Start(std::vector<std::string> arguments, std::filesystem::path program = QVRO_SERVER_PROGRAM)
    {
        plat::ProcessStartInfo info;
        info.program = std::move(program);
        info.arguments = std::move(arguments);
        info.workingFolder = Root();
        info.environment = std::vector<std::string> { "QVRO_SYSROOT=" + Root().string(), "PATH=/usr/bin:/bin" };
        return plat::Process::Start(info);
    }

    // Waits as the reader does: for the ready event or the end of the server.
    plat::EventOrProcess WaitReady(plat::Process& server, plat::Event& ready)
    {
        // The server is already running, so either side may be the first to create the name; both
        // ask for an unset, manual reset event. Manual reset also means that this wait does not
        // clear it, so a test can look at IsSet afterwards.
        ready = plat::Event::Create(kReadyEventName, plat::EventReset::Manual, false);
        EXPECT_TRUE(ready);
        return plat::WaitForEventOrProcess(ready, server, kStartWait);
    }

    // Polls until the file holds a number. A missing or still empty file makes the extraction fail
    // and leaves 0, which is also the result once the deadline has passed. The file is opened anew
    // on each try, because a failed stream would not recover.
    int PortFrom(const std::filesystem::path& file)
    {
        int port = 0;
        plat::Deadline deadline(kStartWait);
        while (!(std::ifstream(file) >> port) && !deadline.HasPassed())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return port;
    }

    // Reads the account from the password file of the folder, as a reader on the same machine
    // would, then logs on with it over each kind in turn. A failed ASSERT leaves only this helper,
    // not the calling test.
    void ExpectServesTheStandAloneAccount(const std::filesystem::path& folder, int port)
    {
        std::string error;
        std::optional<AccountPassword> account = LoadStandAloneAccount(folder, error);
        ASSERT_TRUE(account) << error;
        EXPECT_EQ(account->user, "reader");
        for (ChannelKind kind : AllChannelKinds()) {
            TestClient client;
            ASSERT_TRUE(client.Connect(kind, port)) << ChannelKindName(kind);
            EXPECT_EQ(client.Logon(account->user, account->password), StatusSuccess) << ChannelKindName(kind);
            std::optional<ReceivedReply> version = client.Request({ { MsgFreqVersion }, {} });
            ASSERT_TRUE(version) << ChannelKindName(kind);
            EXPECT_EQ(version->header.p2, static_cast<int32_t>(TestCollection().description.freqVersion));
            client.Send({ { MsgClose }, {} });
        }
    }

    // Logs on over shared memory, which needs no port, and asks for the stop. The process must
    // then end by itself with exit code 0.
    void StopThroughTheProtocol(plat::Process& server)
    {
        TestClient client;
        ASSERT_TRUE(client.Connect(ChannelKind::SharedMemory, 0));
        ASSERT_TRUE(client.LogonAs());
        ASSERT_TRUE(client.Send({ { MsgStopServer }, {} }));
        ASSERT_EQ(server.Wait(kStartWait), plat::WaitResult::Signaled);
        EXPECT_EQ(server.ExitCode(), 0);
    }
};

TEST_F(ServerProgram, SetsTheReadyEventServesTheStandAloneAccountAndEndsWhenAsked)
{
    std::filesystem::path portFile = Root() / "port";
    // Port 0 lets the system choose, so the test cannot collide with a port in use; the port file
    // is how the chosen number gets back here.
    plat::Process server = Start({ "--data", TestCollection().ServerFolder().string(), "--port", "0", "--port-file",
                                   portFile.string() });
    ASSERT_TRUE(server) << server.Error();
    plat::Event ready;
    ASSERT_EQ(WaitReady(server, ready), plat::EventOrProcess::EventSet);
    int port = PortFrom(portFile);
    ASSERT_GT(port, 0);
    ExpectServesTheStandAloneAccount(TestCollection().ServerFolder(), port);
    StopThroughTheProtocol(server);
    EXPECT_FALSE(plat::IsProcessAlive(server.Id())) << "reaped, no zombie";
    // The test still holds the event open, so it would stay set if the server had closed it
    // without a reset.
    EXPECT_FALSE(ready.IsSet()) << "a server that ended is not ready";
}

TEST_F(ServerProgram, EndsOnTermination)
{
    plat::Process server = Start({ "--data", TestCollection().ServerFolder().string(), "--channels", "memory,pipe" });
    ASSERT_TRUE(server);
    plat::Event ready;
    ASSERT_EQ(WaitReady(server, ready), plat::EventOrProcess::EventSet);
    // Unhandled, this signal would kill the process outright; exit code 0 and a cleared event show
    // that the program went through its orderly stop.
    ASSERT_EQ(kill(server.Id(), SIGTERM), 0);
    ASSERT_EQ(server.Wait(kStartWait), plat::WaitResult::Signaled);
    EXPECT_EQ(server.ExitCode(), 0);
    EXPECT_FALSE(ready.IsSet());
}

TEST_F(ServerProgram, FailsToStartWithAMessageAndNoReadyEvent)
{
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    TempDir empty;
    // Bad arguments end with 2, and a data folder that cannot be served ends with 1. The empty
    // folder fails because it has no catalogue.
    for (const Case& c : std::vector<Case> { { { "--bogus" }, 2, "usage: QvroServer" },
                                             { { "--port", "x" }, 2, "--port takes a number" },
                                             { { "--data", empty.Path().string(), "--port", "0" }, 1, "catalogue.txt" } }) {
        plat::Process server = Start(c.arguments);
        ASSERT_TRUE(server);
        plat::Event ready;
        // Waiting for the process as well as the event shows the failure at once instead of after
        // the full 20 seconds.
        EXPECT_EQ(WaitReady(server, ready), plat::EventOrProcess::ProcessEnded) << c.arguments[0];
        EXPECT_EQ(server.ExitCode(), c.exitCode) << c.arguments[0];
    }
    // Run once more through RunProgram, which hands back the standard error text.
    ProgramResult run = RunProgram(QVRO_SERVER_PROGRAM, { "--data", empty.Path().string() });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.standardError.find("catalogue.txt"), std::string::npos) << run.standardError;
}

TEST_F(ServerProgram, MakesThePasswordsOfAnInstallationWhenAskedAndShowsNone)
{
    // Works on a copy, because the command writes into the folder and the collection is shared
    // with other tests.
    std::filesystem::path folder = Root() / "Server";
    std::filesystem::copy(TestCollection().ServerFolder(), folder);
    std::filesystem::remove(folder / kPasswordFile);
    ProgramResult run = RunProgram(QVRO_SERVER_PROGRAM, { "--init-passwords", "--data", folder.string() });
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardOutput.find("passwords of 2 accounts"), std::string::npos) << run.standardOutput;
    // Only the owner may read or write the file.
    EXPECT_EQ(ModeOf(folder / kPasswordFile), 0600u);
    std::string error;
    // The new password is read back from the file, since it must be known before the output can be
    // searched for it.
    std::optional<AccountPassword> account = LoadStandAloneAccount(folder, error);
    ASSERT_TRUE(account) << error;
    EXPECT_EQ(run.standardOutput.find(account->password), std::string::npos);
    EXPECT_EQ(run.standardError.find(account->password), std::string::npos);
}

} // namespace
