#include "platform/kernel/wait_event_or_process.h"

#include "platform/kernel/kernel_test_support.h"

#include <cstdlib>
#include <cstring>

namespace {

using plat::Event;
using plat::EventOrProcess;
using plat::EventReset;
using plat::Timeout;
using plat::WaitResult;

constexpr const char* kReady = "lorvaneserver-ready-event";

// A server's start-up as QVRO_TEST_SERVER says: "ready" sets the ready
// event and runs until "stop", "exit" ends at once, "ready-exit" sets the
// event and ends, "hang" never gets ready.
int StartLikeAServer()
{
    const char* how = std::getenv("QVRO_TEST_SERVER");
    if (!how)
        return 2;
    Event stop = Event::OpenExisting("stop");
    if (std::strcmp(how, "exit") == 0)
        return 1;
    if (std::strncmp(how, "ready", 5) == 0) {
        Event ready = Event::Create(kReady, EventReset::Manual, false);
        ready.Set();
        if (std::strcmp(how, "ready-exit") == 0)
            return 0;
    }
    stop.Wait(kChildWait);
    return 0;
}
ChildRole s_server {"server-start", StartLikeAServer};

class WaitEventOrProcessTest : public KernelTest {};

TEST_F(WaitEventOrProcessTest, ReadyEventOrServerEndWhicheverComesFirst)
{
    struct Case {
        const char* server;
        bool readyBeforeStart; // a server of an earlier run still holds it set
        Timeout timeout;
        EventOrProcess expected;
    };
    const Case cases[] = {
        {"ready", false, kChildWait, EventOrProcess::EventSet},
        {"exit", false, kChildWait, EventOrProcess::ProcessEnded},
        {"ready-exit", false, kChildWait, EventOrProcess::EventSet},
        {"exit", true, kChildWait, EventOrProcess::EventSet},
        {"hang", false, Timeout(100), EventOrProcess::TimedOut},
    };
    for (const Case& c : cases) {
        Event stop = Event::Create("stop", EventReset::Manual, false);
        Event earlier;
        if (c.readyBeforeStart) {
            earlier = Event::Create(kReady, EventReset::Manual, false);
            earlier.Set();
        }
        // Held before the start: an event set by a server that then ends at
        // once is gone with it unless someone else holds it too.
        Event ready = Event::Create(kReady, EventReset::Manual, false);
        ASSERT_TRUE(ready);
        plat::Process server = StartChild("server-start", {std::string("QVRO_TEST_SERVER=") + c.server});
        ASSERT_TRUE(server);
        EXPECT_EQ(plat::WaitForEventOrProcess(ready, server, c.timeout), c.expected) << c.server;

        stop.Set();
        EXPECT_GE(ExitCodeOf(server), 0) << c.server;
    }
}

TEST_F(WaitEventOrProcessTest, ClosedHandlesFailTheWait)
{
    Event event = Event::CreateUnnamed(EventReset::Manual, true);
    plat::Process none;
    EXPECT_EQ(plat::WaitForEventOrProcess(event, none, Timeout(0)), EventOrProcess::Failed);
    Event closed;
    plat::Process server = StartChild("server-start", {"QVRO_TEST_SERVER=exit"});
    EXPECT_EQ(plat::WaitForEventOrProcess(closed, server, Timeout(0)), EventOrProcess::Failed);
    EXPECT_EQ(ExitCodeOf(server), 1);
}

} // namespace
