/*
 * Checks the size, contents, lifetime and peer detection of mappings. One test runs
 * WriteSecondHalf in a child process: the parent creates the mapping and both events first, the
 * child fills its half and sets "done", and only then does the parent read. The other tests stay
 * within one process. Some reads go through a temporary view, whose pointer stays valid because an
 * open handle keeps the memory mapped.
 */
#include "platform/kernel/file_mapping.h"

#include "platform/kernel/event.h"
#include "platform/kernel/kernel_test_support.h"

#include <cstring>

namespace {

using plat::Event;
using plat::FileMapping;
using plat::MappedView;
using plat::Timeout;
using plat::WaitResult;

constexpr const char* kConnection = "Qvro-search-server-0";
constexpr std::size_t kConnectionSize = 65536;
constexpr std::size_t kHalf = 32768;

// Cut to a byte, the values run 3, 10, 17 and on, and wrap to 6 at index 37. Neighbouring bytes
// differ, so a half shifted by one byte would show.
unsigned char PatternAt(std::size_t i) { return static_cast<unsigned char>(i * 7 + 3); }

// Writes the pattern into the second half of the connection mapping, tells
// the parent and keeps the mapping open until "release" or its death.
int WriteSecondHalf()
{
    FileMapping mapping = FileMapping::OpenExisting(kConnection);
    Event done = Event::OpenExisting("done");
    Event release = Event::OpenExisting("release");
    // OpenExisting takes no size, so the child checks it here before it relies on the offsets
    // below.
    if (!mapping || !done || !release || mapping.Size() != kConnectionSize)
        return 2;
    MappedView view = mapping.Map(kHalf, kHalf);
    if (!view)
        return 3;
    auto* bytes = static_cast<unsigned char*>(view.Data());
    for (std::size_t i = 0; i < kHalf; ++i)
        bytes[i] = PatternAt(i);
    // Only after the last byte, as the parent reads as soon as it sees this event.
    done.Set();
    return release.Wait(kChildWait) == WaitResult::Signaled ? 0 : 4;
}
ChildRole s_writer {"mapping-write-second-half", WriteSecondHalf};

class FileMappingTest : public KernelTest {};

TEST_F(FileMappingTest, NewMappingIsZeroedAndAnExistingOneKeepsItsSize)
{
    FileMapping first = FileMapping::Create("Qvro-shmem-connect", 4);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first.AlreadyExisted());
    EXPECT_EQ(first.Size(), 4u);
    MappedView counter = first.Map();
    ASSERT_TRUE(counter);
    // Starts as 1, so that the zero expected below must have come from the mapping.
    std::uint32_t value = 1;
    std::memcpy(&value, counter.Data(), 4);
    EXPECT_EQ(value, 0u);
    value = 41;
    std::memcpy(counter.Data(), &value, 4);

    FileMapping second = FileMapping::Create("Qvro-shmem-connect", 4096);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second.AlreadyExisted());
    EXPECT_EQ(second.Size(), 4u);
    std::memcpy(&value, second.Map().Data(), 4);
    EXPECT_EQ(value, 41u);

    EXPECT_EQ(FileMapping::Create("empty", 0).Error(), EINVAL);
    EXPECT_EQ(FileMapping::OpenExisting("absent").Error(), ENOENT);
    EXPECT_EQ(ModeOf(plat::RuntimeFolder() / "mapping.Qvro-shmem-connect"), 0600u);
}

TEST_F(FileMappingTest, ViewsMustLieInsideTheMapping)
{
    FileMapping mapping = FileMapping::Create(kConnection, kConnectionSize);
    ASSERT_TRUE(mapping);
    struct Range {
        std::size_t offset;
        std::size_t length;
        std::size_t size; // 0: refused
    };
    // The end itself is no valid offset, even for length 0. From offset 100 only 65436 bytes are
    // left, too few for the full size, and SIZE_MAX + 2 wraps to 1, which a check on the plain sum
    // would let through.
    const Range ranges[] = {
        {0, 0, kConnectionSize},
        {kHalf, 0, kHalf},
        {kHalf, kHalf, kHalf},
        {kConnectionSize - 1, 1, 1},
        {kConnectionSize, 0, 0},
        {kConnectionSize, 1, 0},
        {100, kConnectionSize, 0},
        {0, kConnectionSize + 1, 0},
        {SIZE_MAX, 2, 0},
    };
    for (const Range& range : ranges) {
        MappedView view = mapping.Map(range.offset, range.length);
        EXPECT_EQ(view.Size(), range.size) << range.offset << "+" << range.length;
        EXPECT_EQ(view.IsMapped(), range.size != 0);
    }
}

TEST_F(FileMappingTest, AViewKeepsTheMappingAfterItsHandleCloses)
{
    FileMapping mapping = FileMapping::Create(kConnection, kConnectionSize);
    MappedView view = mapping.Map();
    static_cast<unsigned char*>(view.Data())[10] = 0x5A;
    // From here the view alone keeps the mapping, which the Create below must find.
    mapping.Close();
    mapping.Close();

    FileMapping again = FileMapping::Create(kConnection, kConnectionSize);
    EXPECT_TRUE(again.AlreadyExisted());
    EXPECT_EQ(static_cast<unsigned char*>(again.Map().Data())[10], 0x5A);

    MappedView moved = std::move(view);
    EXPECT_FALSE(view.IsMapped());
    // Both remaining holders, moved and again, must let go before Create can make a zeroed
    // mapping.
    moved.Unmap();
    moved.Unmap();
    again.Close();
    FileMapping fresh = FileMapping::Create(kConnection, kConnectionSize);
    EXPECT_FALSE(fresh.AlreadyExisted());
    EXPECT_EQ(static_cast<unsigned char*>(fresh.Map().Data())[10], 0) << "made anew";
}

TEST_F(FileMappingTest, AnotherProcessWritesWhatWeReadAndItsDeathIsSeen)
{
    FileMapping mapping = FileMapping::Create(kConnection, kConnectionSize);
    Event done = Event::Create("done", plat::EventReset::Manual, false);
    Event release = Event::Create("release", plat::EventReset::Manual, false);
    EXPECT_FALSE(mapping.HasOtherHandles());

    plat::Process child = StartChild("mapping-write-second-half");
    ASSERT_TRUE(child);
    ASSERT_EQ(done.Wait(kChildWait), WaitResult::Signaled);
    const auto* bytes = static_cast<const unsigned char*>(mapping.Map().Data());
    // Wrong bytes are counted, so that a failure gives one message and not up to 32768.
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < kHalf; ++i)
        wrong += bytes[i] != 0 || bytes[kHalf + i] != PatternAt(i);
    EXPECT_EQ(wrong, 0u);

    EXPECT_TRUE(mapping.HasOtherHandles()) << "the peer is there";
    // The child still waits for "release", which this test never sets, so it holds the mapping
    // until it is ended here.
    child.Terminate();
    ASSERT_EQ(child.Wait(kChildWait), WaitResult::Signaled);
    EXPECT_FALSE(mapping.HasOtherHandles()) << "the peer died";
}

TEST_F(FileMappingTest, OtherHandlesOfThisProcessCountButOurViewsDoNot)
{
    FileMapping mapping = FileMapping::Create(kConnection, kConnectionSize);
    MappedView view = mapping.Map();
    // The view shares the object of its handle, while OpenExisting below opens the name anew and
    // so counts for both sides.
    EXPECT_FALSE(mapping.HasOtherHandles());
    {
        FileMapping other = FileMapping::OpenExisting(kConnection);
        ASSERT_TRUE(other);
        EXPECT_TRUE(mapping.HasOtherHandles());
        EXPECT_TRUE(other.HasOtherHandles());
    }
    EXPECT_FALSE(mapping.HasOtherHandles());
}

} // namespace
