// Failed creates and connects leave no descriptor behind, and every handle
// may be closed twice and then used without harm.
#include "platform/kernel/event.h"
#include "platform/kernel/file_mapping.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/kernel/named_mutex.h"
#include "platform/kernel/pipe_connection.h"
#include "platform/kernel/pipe_listener.h"
#include "platform/kernel/process.h"

#include <functional>

namespace {

using plat::Event;
using plat::EventReset;
using plat::FileMapping;
using plat::NamedMutex;
using plat::PipeConnection;
using plat::PipeListener;
using plat::Timeout;
using plat::WaitResult;

// The child's whole work: it waits on an event nobody else can set, and ends by itself after
// kChildWait if it is not terminated.
int SleepUntilKilled()
{
    Event::CreateUnnamed(EventReset::Manual, false).Wait(kChildWait);
    return 0;
}
ChildRole s_sleep {"cleanup-sleep", SleepUntilKilled};

class HandleCleanupTest : public KernelTest {};

TEST_F(HandleCleanupTest, AFailedCreateOrConnectLeavesNoDescriptor)
{
    // Stays open through all cases: it makes the name "busy" a taken one and is the listener that
    // nobody connects to.
    PipeListener busy = PipeListener::Create("busy");
    ASSERT_TRUE(busy);
    // A socket file with nobody behind it.
    { PipeListener gone = PipeListener::Create("stale"); }
    // attempt hands out only the error number. The failed handle is destroyed inside it, so the
    // count taken afterwards shows what the failure itself left open.
    struct Case {
        const char* what;
        std::function<int()> attempt; // the error of the failed attempt
    };
    const Case cases[] = {
        {"open an absent event", [] { return Event::OpenExisting("absent").Error(); }},
        {"open an absent mutex", [] { return NamedMutex::OpenExisting("absent").Error(); }},
        {"open an absent mapping", [] { return FileMapping::OpenExisting("absent").Error(); }},
        {"create an empty mapping", [] { return FileMapping::Create("empty", 0).Error(); }},
        {"create an unnamed named event", [] { return Event::Create("", EventReset::Auto, false).Error(); }},
        {"connect to nobody", [] { return PipeConnection::Connect("absent").Error(); }},
        {"connect to a dead socket", [] { return PipeConnection::Connect("stale").Error(); }},
        {"listen on a taken name", [] { return PipeListener::Create("busy").Error(); }},
        {"accept nobody", [&] { return busy.Accept(Timeout(1)).Error(); }},
        {"start a missing program", [&] {
             plat::ProcessStartInfo info;
             info.program = Root() / "missing";
             return plat::Process::Start(info).Error();
         }},
        {"create without a system root", [] {
             // This root is not put back, so the case stands last; those before it need the root
             // the test began with.
             plat::SetSystemRoot("relative");
             int error = Event::Create("x", EventReset::Auto, false).Error();
             error = error ? error : PipeConnection::Connect("x").Error();
             return error;
         }},
    };
    for (const Case& c : cases) {
        // Counted anew for each case, so a leak is charged to the case that made it; the
        // descriptors of busy are in both counts.
        int before = OpenDescriptorCount();
        EXPECT_NE(c.attempt(), 0) << c.what;
        EXPECT_EQ(OpenDescriptorCount(), before) << c.what;
    }
}

TEST_F(HandleCleanupTest, EveryHandleClosesTwiceAndThenRefusesWork)
{
    Event named = Event::Create("event", EventReset::Manual, false);
    // Made set: after Close, a Wait that still reached the state would give Signaled and not
    // Failed.
    Event unnamed = Event::CreateUnnamed(EventReset::Auto, true);
    NamedMutex mutex = NamedMutex::Create("mutex", true);
    FileMapping mapping = FileMapping::Create("mapping", 64);
    plat::MappedView view = mapping.Map();
    PipeListener listener = PipeListener::Create("pipe");
    // One thread plays both ends, so Connect has to finish before Accept is called.
    PipeConnection client = PipeConnection::Connect("pipe");
    PipeConnection server = listener.Accept(kChildWait);
    plat::Process child = StartChild("cleanup-sleep");
    // Each handle must be open here, or closing it would prove nothing.
    ASSERT_TRUE(named && unnamed && mutex && mapping && view && listener && client && server && child);
    // Ended before its handle is closed, since a closed handle refuses Terminate.
    child.Terminate();
    int before = OpenDescriptorCount();

    // The second round closes handles that are closed already. View and mapping must both let go,
    // as either one would keep the object file in the folder.
    for (int round = 0; round < 2; ++round) {
        named.Close();
        unnamed.Close();
        mutex.Close();
        view.Unmap();
        mapping.Close();
        client.Close();
        server.Close();
        listener.Close();
        child.Close();
    }
    EXPECT_LT(OpenDescriptorCount(), before);
    EXPECT_TRUE(std::filesystem::is_empty(plat::RuntimeFolder())) << "every object file went";

    // Work on a closed handle answers with each call's own failure value: false, Failed, an empty
    // view or handle, or 0 bytes. Nothing is checked on Shutdown, which only has to return.
    EXPECT_FALSE(named.Set());
    EXPECT_FALSE(named.Reset());
    EXPECT_EQ(unnamed.Wait(Timeout(0)), WaitResult::Failed);
    EXPECT_EQ(mutex.Wait(Timeout(0)), WaitResult::Failed);
    EXPECT_FALSE(mutex.Release());
    EXPECT_FALSE(mapping.Map());
    EXPECT_EQ(mapping.Size(), 0u);
    char byte = 0;
    EXPECT_EQ(client.Write(&byte, 1, Timeout(0)), 0u);
    EXPECT_EQ(server.Read(&byte, 1, Timeout(0)), 0u);
    client.Shutdown();
    EXPECT_FALSE(listener.Accept(Timeout(0)));
    EXPECT_EQ(child.Wait(Timeout(0)), WaitResult::Failed);
    EXPECT_FALSE(child.Terminate());
}

} // namespace
