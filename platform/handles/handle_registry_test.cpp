/*
 * Exercises the registry through its public functions: matching types, stale and made-up tokens,
 * reuse of slots, threads and decimal text. The tests share the one process-wide table, so slots
 * used by one are reused by the next, and no test may count on a particular token value. Each test
 * releases what it registers.
 */
#include "platform/handles/handle_registry.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr plat::HandleType kRecord = plat::HandleTypeTag("TREC");
constexpr plat::HandleType kMarker = plat::HandleTypeTag("TMRK");

struct Record {
    int value[4];
};

TEST(HandleRegistry, LiveTokenGivesItsObjectOnlyForItsOwnType)
{
    Record record{};
    plat::HandleToken token = plat::RegisterHandle(kRecord, &record, sizeof record);
    ASSERT_GT(token, 0);

    std::optional<plat::HandleTarget> target = plat::LookupHandle(token, kRecord);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->object, &record);
    EXPECT_EQ(target->size, sizeof record);
    EXPECT_EQ(plat::LookupHandleAs<Record>(token, kRecord), &record);

    EXPECT_FALSE(plat::LookupHandle(token, kMarker));
    EXPECT_FALSE(plat::ReleaseHandle(token, kMarker));
    EXPECT_TRUE(plat::LookupHandle(token, kRecord)); // the wrong-typed release changed nothing

    EXPECT_TRUE(plat::ReleaseHandle(token, kRecord));
    EXPECT_FALSE(plat::LookupHandle(token, kRecord));
    EXPECT_FALSE(plat::ReleaseHandle(token, kRecord));
}

TEST(HandleRegistry, TypedLookupRefusesAnObjectSmallerThanTheTypeAsked)
{
    Record record{};
    // Declares one byte too few: the plain lookup still succeeds because it only reports the size,
    // while the typed one compares it with sizeof(Record).
    plat::HandleToken token = plat::RegisterHandle(kRecord, &record, sizeof record - 1);
    EXPECT_TRUE(plat::LookupHandle(token, kRecord));
    EXPECT_EQ(plat::LookupHandleAs<Record>(token, kRecord), nullptr);
    plat::ReleaseHandle(token, kRecord);
}

TEST(HandleRegistry, UnknownTokensGiveNothing)
{
    Record record{};
    plat::HandleToken live = plat::RegisterHandle(kRecord, &record, sizeof record);
    // Flipping bit 30 keeps the slot but changes the generation by 4096, and live + 1 names a
    // neighbouring slot where nothing of this type is registered. The negative values fail on
    // their sign before a slot is looked at.
    const plat::HandleToken unknown[] = {0, -1, -live, INT32_MIN, INT32_MAX, live ^ (1 << 30), live + 1};
    for (plat::HandleToken token : unknown) {
        EXPECT_FALSE(plat::LookupHandle(token, kRecord)) << token;
        EXPECT_FALSE(plat::ReleaseHandle(token, kRecord)) << token;
    }
    EXPECT_EQ(plat::RegisterHandle(kRecord, nullptr, 4), 0);
    plat::ReleaseHandle(live, kRecord);
}

TEST(HandleRegistry, ReleasedTokensStayStaleAndNoTokenIsEverIssuedTwice)
{
    // Registering and releasing over and over reuses the few free slots far
    // beyond their generation count, so this also covers retired slots.
    Record first{};
    Record second{};
    std::set<plat::HandleToken> issued;
    std::vector<plat::HandleToken> sample;
    // A slot yields at most 8192 tokens, so 24581 rounds need at least four slots and must get
    // past used-up ones.
    for (int i = 0; i < 3 * 8192 + 5; ++i) {
        // Neighbouring rounds use different objects, so a lookup that returned the previous
        // round's object would be noticed.
        Record* object = (i % 2) ? &first : &second;
        plat::HandleToken token = plat::RegisterHandle(kRecord, object, sizeof *object);
        ASSERT_GT(token, 0);
        ASSERT_TRUE(issued.insert(token).second) << "token " << token << " issued twice";
        ASSERT_EQ(plat::LookupHandleAs<Record>(token, kRecord), object);
        ASSERT_TRUE(plat::ReleaseHandle(token, kRecord));
        // Keeps 25 tokens spread over the run, to check that they are still dead after their slots
        // have been reused many times.
        if (i % 997 == 0)
            sample.push_back(token);
    }
    for (plat::HandleToken token : sample)
        EXPECT_FALSE(plat::LookupHandle(token, kRecord)) << token;
}

TEST(HandleRegistry, ThreadsRegisterAndLookUpAtTheSameTime)
{
    constexpr int kThreads = 8;
    std::vector<Record> records(kThreads);
    // Each thread writes only its own element, so the counters need no lock; they are read after
    // the joins.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5000; ++i) {
                plat::HandleToken token = plat::RegisterHandle(kMarker, &records[t], sizeof(Record));
                if (plat::LookupHandleAs<Record>(token, kMarker) != &records[t])
                    ++failures[t];
                // Another thread may take the slot between these two calls, yet the old token must
                // still fail, because the slot has a new generation by then.
                if (!plat::ReleaseHandle(token, kMarker) || plat::LookupHandle(token, kMarker))
                    ++failures[t];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], 0) << t;
}

struct ParseCase {
    const char* text;
    std::optional<plat::HandleToken> expected;
};

// The cases sit on both sides of the upper limit: 2147483647 is accepted and 2147483648 is not.
// Leading zeros are allowed, so "007" gives 7.
TEST(HandleRegistry, ParsesOnlyPlainPositiveDecimalTokens)
{
    const ParseCase cases[] = {
        {"123", 123},
        {"2147483647", INT32_MAX},
        {"007", 7},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
        {"4294967297", std::nullopt}, // wraps to 1 in 32 bits
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(plat::ParseHandleToken(c.text), c.expected) << '"' << c.text << '"';
}

TEST(HandleRegistry, TokenSurvivesTheTripThroughItsDecimalText)
{
    Record record{};
    plat::HandleToken token = plat::RegisterHandle(kRecord, &record, sizeof record);
    // Takes the route of a token handed out as text, and the parsed number must still reach the
    // same object.
    std::optional<plat::HandleToken> parsed = plat::ParseHandleToken(std::to_string(token));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(plat::LookupHandleAs<Record>(*parsed, kRecord), &record);
    plat::ReleaseHandle(token, kRecord);
}

} // namespace
