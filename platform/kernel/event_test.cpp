/*
 * Checks events within one process and between processes. StartChild runs one of the roles below
 * by its string name. The parent creates the signalling events before it starts the child, which
 * only opens them, and the child's exit code tells which step failed. Tests that kill a child
 * first wait for its "held" event, so that the child is known to have got that far.
 */
#include "platform/kernel/event.h"

#include "platform/kernel/kernel_test_support.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

using plat::Event;
using plat::EventReset;
using plat::Timeout;
using plat::WaitResult;

constexpr const char* kSingleInstance = "Lorvane_Event_Browser_Execute";

// Waits for "go", which the parent created, then sets "done".
int WaitForGoThenSetDone()
{
    // The codes 2, 3 and 4 stand for a failed open, a wait that was not signaled and a failed Set;
    // 0 means that each step worked.
    Event go = Event::OpenExisting("go");
    Event done = Event::OpenExisting("done");
    if (!go || !done)
        return 2;
    if (go.Wait(kChildWait) != WaitResult::Signaled)
        return 3;
    return done.Set() ? 0 : 4;
}
ChildRole s_waitForGo {"event-wait-for-go", WaitForGoThenSetDone};

// Holds the single-instance event the way a running reader does, tells the
// parent, and waits to be killed.
int HoldSingleInstance()
{
    Event instance = Event::Create(kSingleInstance, EventReset::Auto, true);
    Event held = Event::OpenExisting("held");
    if (!instance || instance.AlreadyExisted() || !held)
        return 2;
    held.Set();
    // An event nobody else can set serves as a sleep with a limit, so the child ends by itself if
    // the parent never kills it.
    Event::CreateUnnamed(EventReset::Manual, false).Wait(kChildWait);
    return 3;
}
ChildRole s_holdInstance {"event-hold-instance", HoldSingleInstance};

// Tells the parent, then sleeps on "go" until killed.
int WaitOnGoForEver()
{
    Event go = Event::OpenExisting("go");
    Event held = Event::OpenExisting("held");
    if (!go || !held)
        return 2;
    // Comes before the wait, so it tells the parent only that the wait is near; BecomesSleeping
    // covers the rest.
    held.Set();
    go.Wait(plat::kInfinite);
    return 3;
}
ChildRole s_waitForEver {"event-wait-for-ever", WaitOnGoForEver};

// Whether the process sleeps (in a wait, since our roles do nothing else
// that blocks); bounded so that a test cannot hang on it.
bool BecomesSleeping(pid_t pid)
{
    // 1000 tries, 10 ms apart, give it about ten seconds. A process that is gone leaves the line
    // empty, which counts as not sleeping.
    for (int i = 0; i < 1000; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The state letter follows the command name in parentheses. The name may itself hold a
        // ')', so the last one counts: in "42 (a) b) S 1" it is the one before S.
        std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S')
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class EventTest : public KernelTest {};

TEST_F(EventTest, ManualResetStaysSetAndReleasesEveryWaiterUntilReset)
{
    Event event = Event::Create("manual", EventReset::Manual, false);
    ASSERT_TRUE(event);
    EXPECT_EQ(event.Wait(Timeout(0)), WaitResult::TimedOut);

    std::atomic<int> released {0};
    std::vector<std::thread> waiters;
    // A thread may reach its Wait only after the Set below; it is released all the same, because a
    // manual event stays set.
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] { released += event.Wait(kChildWait) == WaitResult::Signaled; });
    EXPECT_TRUE(event.Set());
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released, 3);
    EXPECT_EQ(event.Wait(Timeout(0)), WaitResult::Signaled) << "a manual event stays set";
    EXPECT_TRUE(event.Reset());
    EXPECT_EQ(event.Wait(Timeout(0)), WaitResult::TimedOut);
}

TEST_F(EventTest, AutoResetReleasesOneWaiterPerSet)
{
    Event event = Event::CreateUnnamed(EventReset::Auto, false);
    ASSERT_TRUE(event);
    std::atomic<int> released {0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] { released += event.Wait(Timeout(500)) == WaitResult::Signaled; });
    event.Set();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released, 1) << "one set, one waiter";
    EXPECT_FALSE(event.IsSet());

    // The flag holds 1 after either Set and counts nothing, so the first Wait clears it and the
    // second finds 0.
    event.Set();
    event.Set(); // a set event set again stays one release
    EXPECT_EQ(event.Wait(Timeout(0)), WaitResult::Signaled);
    EXPECT_EQ(event.Wait(Timeout(0)), WaitResult::TimedOut);
}

TEST_F(EventTest, TimedWaitWaitsAtLeastItsTimeOut)
{
    Event event = Event::CreateUnnamed(EventReset::Manual, false);
    // Taken before the wait begins, so the measured time covers all of it. No upper bound is
    // checked, since a busy machine may wake the thread late.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(event.Wait(Timeout(80)), WaitResult::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, Timeout(80));

    std::thread setter([&] {
        std::this_thread::sleep_for(Timeout(30));
        event.Set();
    });
    EXPECT_EQ(event.Wait(kChildWait), WaitResult::Signaled);
    setter.join();
}

TEST_F(EventTest, SecondCreateOpensTheFirstAndReportsThatItExisted)
{
    Event first = Event::Create("shared", EventReset::Auto, true);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first.AlreadyExisted());

    // The existing event's reset kind and state stand.
    Event second = Event::Create("shared", EventReset::Manual, false);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second.AlreadyExisted());
    EXPECT_TRUE(second.IsSet());
    // Asked for as manual and clear, the second handle still got the auto-reset, set event of the
    // first: this Wait clears the flag, where a manual event would have stayed set.
    EXPECT_EQ(second.Wait(Timeout(0)), WaitResult::Signaled);
    EXPECT_FALSE(first.IsSet()) << "auto reset, taken through the other handle";

    Event opened = Event::OpenExisting("shared");
    ASSERT_TRUE(opened);
    opened.Set();
    EXPECT_EQ(first.Wait(Timeout(0)), WaitResult::Signaled);

    // Names are exact: another case is another event.
    Event other = Event::Create("SHARED", EventReset::Auto, false);
    EXPECT_FALSE(other.AlreadyExisted());
}

TEST_F(EventTest, AnEventEndsWithItsLastHandle)
{
    EXPECT_EQ(Event::OpenExisting("gone").Error(), ENOENT);
    Event event = Event::Create("gone", EventReset::Manual, true);
    ASSERT_TRUE(event);
    std::filesystem::path file = plat::RuntimeFolder() / "event.gone";
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ModeOf(plat::RuntimeFolder()), 0700u);

    event.Close();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(Event::OpenExisting("gone").Error(), ENOENT);
    Event again = Event::Create("gone", EventReset::Manual, false);
    EXPECT_FALSE(again.AlreadyExisted());
    EXPECT_FALSE(again.IsSet()) << "made anew, not the old state";
}

TEST_F(EventTest, AFileLeftBehindIsNoEvent)
{
    // As a process that died leaves it: a file with a set state and no holder.
    {
        Event event = Event::Create("left", EventReset::Manual, true);
        // Copied while the event lives, because the file goes when the handle leaves this scope.
        // Copying it back afterwards gives a file that no process holds.
        std::filesystem::copy_file(plat::RuntimeFolder() / "event.left", Root() / "saved");
    }
    std::filesystem::copy_file(Root() / "saved", plat::RuntimeFolder() / "event.left");

    EXPECT_EQ(Event::OpenExisting("left").Error(), ENOENT);
    Event fresh = Event::Create("left", EventReset::Manual, false);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh.AlreadyExisted());
    EXPECT_FALSE(fresh.IsSet());
}

TEST_F(EventTest, ALiveObjectFileOfAnotherShapeIsRefused)
{
    struct Case {
        const char* what;
        std::size_t size;   // the file cut to this size
        bool spoilMagic;
    };
    // An event's state is four 32-bit words, 16 bytes, so the first case changes only the magic,
    // while the other two keep the magic and change only the size.
    const Case cases[] = {
        {"spoiled first word", 16, true},
        {"cut short", 8, false},
        {"grown", 4096, false},
    };
    for (const Case& c : cases) {
        // Held through both checks below, since a file without a holder would count as left behind
        // and not be refused. It closes with each round, so the next one starts anew.
        Event held = Event::Create("shape", EventReset::Manual, false);
        std::filesystem::path file = plat::RuntimeFolder() / "event.shape";
        if (c.spoilMagic)
            std::fstream(file, std::ios::in | std::ios::out | std::ios::binary).write("XXXX", 4);
        std::filesystem::resize_file(file, c.size);
        EXPECT_EQ(Event::Create("shape", EventReset::Manual, false).Error(), EINVAL) << c.what;
        EXPECT_EQ(Event::OpenExisting("shape").Error(), EINVAL) << c.what;
    }
}

TEST_F(EventTest, TwoProcessesSeeOneEvent)
{
    Event go = Event::Create("go", EventReset::Manual, false);
    Event done = Event::Create("done", EventReset::Manual, false);
    plat::Process child = StartChild("event-wait-for-go");
    ASSERT_TRUE(child);
    std::this_thread::sleep_for(Timeout(50)); // let it reach its wait, mostly
    go.Set();
    EXPECT_EQ(done.Wait(kChildWait), WaitResult::Signaled);
    EXPECT_EQ(ExitCodeOf(child), 0);
}

TEST_F(EventTest, ARunningHolderMakesCreateReportExistingAndADeadOneDoesNot)
{
    Event held = Event::Create("held", EventReset::Manual, false);
    plat::Process reader = StartChild("event-hold-instance");
    ASSERT_TRUE(reader);
    // Signaled here means that the child made the single-instance event as its first creator and
    // went on to hold it.
    ASSERT_EQ(held.Wait(kChildWait), WaitResult::Signaled);

    Event second = Event::Create(kSingleInstance, EventReset::Auto, true);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second.AlreadyExisted()) << "the reader runs";
    // A handle left open here would keep the event alive past the reader's death and make the last
    // check fail.
    second.Close();

    reader.Terminate();
    ASSERT_EQ(reader.Wait(kChildWait), WaitResult::Signaled);
    Event afterCrash = Event::Create(kSingleInstance, EventReset::Auto, true);
    ASSERT_TRUE(afterCrash);
    EXPECT_FALSE(afterCrash.AlreadyExisted()) << "a killed reader must not block the next start";
}

TEST_F(EventTest, AWaiterKilledInItsWaitDoesNotBlockSettersOrOtherWaiters)
{
    Event go = Event::Create("go", EventReset::Auto, false);
    Event held = Event::Create("held", EventReset::Manual, false);
    plat::Process child = StartChild("event-wait-for-ever");
    ASSERT_TRUE(child);
    ASSERT_EQ(held.Wait(kChildWait), WaitResult::Signaled);
    ASSERT_TRUE(BecomesSleeping(child.Id()));
    child.Terminate();
    ASSERT_EQ(child.Wait(kChildWait), WaitResult::Signaled);

    // A Set used up on behalf of the dead child would leave that round's waiter to time out.
    for (int round = 0; round < 3; ++round) {
        std::atomic<bool> released {false};
        std::thread waiter([&] { released = go.Wait(kChildWait) == WaitResult::Signaled; });
        std::this_thread::sleep_for(Timeout(20));
        go.Set();
        waiter.join();
        EXPECT_TRUE(released) << round;
    }
}

} // namespace
