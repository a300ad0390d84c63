#include "common/byte_buffer.h"

#include "tools/fixtures/address_space_limit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(size_t count, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i * 7);
    return bytes;
}

// One append of `size` bytes into a buffer built with (initial, step).
TEST(ByteBufferTest, OneAppendGrowsAsTheStepAllows)
{
    const struct {
        int32_t initial;
        int32_t step;
        int32_t size;
        int32_t result;
        int32_t capacity;
    } cases[] = {
        {1024, -1, 1500, 1500, 2048},   // doubling once
        {1024, -1, 5000, 5000, 8192},   // doubling three times
        {1024, 0, 1500, 0, 1024},       // a step of 0 cannot grow
        {1024, -7, 1500, 0, 1024},      // nor a negative one
        {1024, 100, 1500, 1500, 1524},  // five steps of 100
        {1024, 100, 1024, 1024, 1024},  // fits exactly
        {1024, -1, 0, 0, 1024},         // nothing to append
        {1024, -1, -5, 0, 1024},        // a negative count appends nothing
        {0, -1, 10, 0, 0},              // no storage at all
        {-8, 16, 10, 0, 0},
    };
    for (const auto& c : cases) {
        CByteBuffer buffer(c.initial, c.step);
        std::vector<uint8_t> data = Bytes(c.size > 0 ? c.size : 1);
        EXPECT_EQ(buffer.Append(data.data(), c.size), c.result) << c.initial << "/" << c.step << "/" << c.size;
        EXPECT_EQ(buffer.GetSize(), c.result) << c.initial << "/" << c.step << "/" << c.size;
        EXPECT_EQ(buffer.GetCapacity(), c.capacity) << c.initial << "/" << c.step << "/" << c.size;
        if (c.result > 0) {
            EXPECT_EQ(std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + c.result), data);
        }
    }
}

TEST(ByteBufferTest, FailedGrowthKeepsWhatWasWritten)
{
    CByteBuffer buffer(16, 8);
    std::vector<uint8_t> first = Bytes(20, 1);
    ASSERT_EQ(buffer.Append(first.data(), 20), 20);
    EXPECT_EQ(buffer.GetCapacity(), 24);
    std::vector<uint8_t> huge(4);
    // INT32_MAX more bytes can never fit a signed 32-bit capacity.
    EXPECT_EQ(buffer.Append(huge.data(), INT32_MAX), 0);
    EXPECT_EQ(buffer.GetSize(), 20);
    EXPECT_EQ(std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + 20), first);
}

TEST(ByteBufferTest, DoublingStopsBeforeThe32BitLimit)
{
    CByteBuffer buffer(1 << 30, -1);
    if (buffer.GetCapacity() == 0)
        GTEST_SKIP() << "no 1 GiB for the buffer";
    EXPECT_FALSE(buffer.Grow()); // 2 GiB would not fit the capacity
    EXPECT_EQ(buffer.GetCapacity(), 1 << 30);
}

TEST(ByteBufferTest, ManyAppendsKeepTheirOrderAcrossGrowths)
{
    CByteBuffer buffer(4, -1);
    std::vector<uint8_t> expected;
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> piece = Bytes(i % 13, static_cast<uint8_t>(i));
        ASSERT_EQ(buffer.Append(piece.data(), static_cast<int32_t>(piece.size())), static_cast<int32_t>(piece.size()));
        expected.insert(expected.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize()), expected);
}

TEST(ByteBufferTest, WideStringGoesInWithItsTerminatorLowByteFirst)
{
    CByteBuffer buffer(4, -1);
    EXPECT_EQ(buffer.AppendWideString(u"A\u6587"), 6);
    EXPECT_EQ(buffer.AppendWideString(u""), 2);
    const std::vector<uint8_t> expected = {0x41, 0x00, 0x87, 0x65, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize()), expected);

    CByteBuffer fixed(4, 0);
    EXPECT_EQ(fixed.AppendWideString(u"abc"), 0); // 8 bytes do not fit 4
    EXPECT_EQ(fixed.GetSize(), 0);
}

// A buffer whose first allocation fails has capacity 0 and refuses every
// append, whatever its step.
TEST(ByteBufferDeathTest, FailedFirstAllocationRefusesAppends)
{
    EXPECT_EXIT(
        {
            if (!LimitAddressSpace(64 << 20))
                std::_Exit(2);
            CByteBuffer buffer(1 << 30, 4096);
            uint8_t byte = 7;
            bool refused = buffer.GetCapacity() == 0 && buffer.GetSize() == 0 && buffer.Append(&byte, 1) == 0
                && !buffer.Grow() && buffer.GetCapacity() == 0;
            std::_Exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
