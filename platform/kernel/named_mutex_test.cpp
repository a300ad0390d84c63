/*
 * Checks NamedMutex between handles, threads and processes. The mutex is recursive, so exclusion
 * shows only from another thread or from a child that runs HoldMutex; the owning thread would
 * simply get in again. Parent and child keep in step through two events: m_held says that the
 * child has the mutex, m_release tells it to let go. The tests share one mutex name and are kept
 * apart by the fresh system root of each.
 */
#include "platform/kernel/named_mutex.h"

#include "platform/kernel/event.h"
#include "platform/kernel/kernel_test_support.h"

#include <thread>

namespace {

using plat::Event;
using plat::NamedMutex;
using plat::Timeout;
using plat::WaitResult;

constexpr const char* kClientMutex = "qvro-srch-srv-mutex";

// Takes the mutex, tells the parent, and releases it when "release" is set
// (exit 0) or dies holding it when the parent kills it first.
int HoldMutex()
{
    NamedMutex mutex = NamedMutex::OpenExisting(kClientMutex);
    Event held = Event::OpenExisting("held");
    Event release = Event::OpenExisting("release");
    // Each failing step has its own exit code, so that the parent's check shows where the child
    // stopped.
    if (!mutex || !held || !release)
        return 2;
    if (mutex.Wait(kChildWait) != WaitResult::Signaled)
        return 3;
    held.Set();
    if (release.Wait(kChildWait) != WaitResult::Signaled)
        return 4;
    return mutex.Release() ? 0 : 5;
}
ChildRole s_holdMutex {"mutex-hold", HoldMutex};

class NamedMutexTest : public KernelTest {
protected:
    void SetUp() override
    {
        // The base sets the system root, so it runs before the events are created under it. Both
        // events must exist before a child starts, because the child only opens them.
        KernelTest::SetUp();
        m_held = Event::Create("held", plat::EventReset::Manual, false);
        m_release = Event::Create("release", plat::EventReset::Manual, false);
    }

    Event m_held;
    Event m_release;
};

TEST_F(NamedMutexTest, OwnerMayTakeItAgainAndReleasesEachTake)
{
    NamedMutex mutex = NamedMutex::Create(kClientMutex, false);
    ASSERT_TRUE(mutex);
    EXPECT_EQ(mutex.Wait(Timeout(0)), WaitResult::Signaled);
    EXPECT_EQ(mutex.Wait(Timeout(0)), WaitResult::Signaled);

    NamedMutex other = NamedMutex::OpenExisting(kClientMutex);
    ASSERT_TRUE(other);
    // Probes from a new thread, since the owning one would get the mutex again at once. A
    // successful probe releases, or the thread's end would leave the mutex abandoned.
    auto tryFromAnotherThread = [&] {
        WaitResult result = WaitResult::Failed;
        std::thread([&] {
            result = other.Wait(Timeout(30));
            if (result == WaitResult::Signaled)
                other.Release();
        }).join();
        return result;
    };
    EXPECT_EQ(tryFromAnotherThread(), WaitResult::TimedOut);
    // Two takes are outstanding: this Release leaves one, the next frees the mutex, and the third
    // finds a count of zero.
    EXPECT_TRUE(mutex.Release());
    EXPECT_EQ(tryFromAnotherThread(), WaitResult::TimedOut) << "taken twice, released once";
    EXPECT_TRUE(mutex.Release());
    EXPECT_FALSE(mutex.Release()) << "not owned any more";
    EXPECT_EQ(tryFromAnotherThread(), WaitResult::Signaled);
}

TEST_F(NamedMutexTest, InitialOwnershipOnlyForTheCreator)
{
    NamedMutex creator = NamedMutex::Create(kClientMutex, true);
    ASSERT_TRUE(creator);
    NamedMutex opener = NamedMutex::Create(kClientMutex, true);
    ASSERT_TRUE(opener);
    EXPECT_TRUE(opener.AlreadyExisted());
    // This thread does own the mutex, but through creator; the count in opener is zero, so its
    // Release refuses.
    EXPECT_FALSE(opener.Release()) << "an existing mutex is not taken by Create";
    WaitResult fromThread = WaitResult::Failed;
    std::thread([&] { fromThread = opener.Wait(Timeout(30)); }).join();
    EXPECT_EQ(fromThread, WaitResult::TimedOut);
    EXPECT_TRUE(creator.Release());
}

TEST_F(NamedMutexTest, ExcludesAnotherProcessUntilReleased)
{
    NamedMutex mutex = NamedMutex::Create(kClientMutex, false);
    plat::Process child = StartChild("mutex-hold");
    ASSERT_TRUE(child);
    // Without this wait the parent could take the mutex before the child does, and the 50 ms try
    // would succeed.
    ASSERT_EQ(m_held.Wait(kChildWait), WaitResult::Signaled);
    EXPECT_EQ(mutex.Wait(Timeout(50)), WaitResult::TimedOut);
    m_release.Set();
    EXPECT_EQ(mutex.Wait(kChildWait), WaitResult::Signaled);
    EXPECT_TRUE(mutex.Release());
    EXPECT_EQ(ExitCodeOf(child), 0);
}

TEST_F(NamedMutexTest, AnOwnerThatDiesHoldingItHandsItOnAsAbandoned)
{
    NamedMutex mutex = NamedMutex::Create(kClientMutex, false);
    plat::Process child = StartChild("mutex-hold");
    ASSERT_TRUE(child);
    ASSERT_EQ(m_held.Wait(kChildWait), WaitResult::Signaled);
    child.Terminate();
    ASSERT_EQ(child.Wait(kChildWait), WaitResult::Signaled);

    EXPECT_EQ(mutex.Wait(kChildWait), WaitResult::Abandoned);
    EXPECT_TRUE(mutex.Release());
    EXPECT_EQ(mutex.Wait(Timeout(0)), WaitResult::Signaled) << "consistent again";
    EXPECT_TRUE(mutex.Release());
}

TEST_F(NamedMutexTest, AThreadThatEndsHoldingItHandsItOnAsAbandoned)
{
    NamedMutex mutex = NamedMutex::Create(kClientMutex, false);
    // The thread's handle outlives the thread, so that only its end counts.
    NamedMutex own = NamedMutex::OpenExisting(kClientMutex);
    std::thread([&] { ASSERT_EQ(own.Wait(Timeout(0)), WaitResult::Signaled); }).join();
    // The handle own still counts one take by the ended thread. Its destructor runs on this
    // thread, where Release refuses, so it unlocks nothing.
    EXPECT_EQ(mutex.Wait(kChildWait), WaitResult::Abandoned);
    EXPECT_TRUE(mutex.Release());
}

TEST_F(NamedMutexTest, CloseGivesUpWhatTheClosingThreadOwns)
{
    NamedMutex mutex = NamedMutex::Create(kClientMutex, false);
    NamedMutex other = NamedMutex::OpenExisting(kClientMutex);
    ASSERT_EQ(other.Wait(Timeout(0)), WaitResult::Signaled);
    ASSERT_EQ(other.Wait(Timeout(0)), WaitResult::Signaled);
    // The first Close gives back both takes; the second finds a count of zero and no object.
    other.Close();
    other.Close();
    WaitResult fromThread = WaitResult::Failed;
    std::thread([&] {
        fromThread = mutex.Wait(Timeout(1000));
        mutex.Release();
    }).join();
    EXPECT_EQ(fromThread, WaitResult::Signaled);
}

} // namespace
