#include "controls/catalog/model/page_history.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One step of a visiting sequence: a push, or a back or forward step with
// the page it must return (nullopt: the step must return null).
struct Step {
    enum Kind { Push, Back, Forward } kind;
    std::optional<int32_t> page;
};

Step P(int32_t page) { return {Step::Push, page}; }
Step B(std::optional<int32_t> expected) { return {Step::Back, expected}; }
Step F(std::optional<int32_t> expected) { return {Step::Forward, expected}; }

std::vector<Step> PushRange(int32_t first, int32_t last)
{
    std::vector<Step> steps;
    for (int32_t page = first; page <= last; ++page)
        steps.push_back(P(page));
    return steps;
}

std::vector<Step> Join(std::vector<std::vector<Step>> parts)
{
    std::vector<Step> steps;
    for (auto& part : parts)
        steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

std::vector<int32_t> Pages(int32_t first, int32_t last)
{
    std::vector<int32_t> pages(static_cast<size_t>(last - first + 1));
    std::iota(pages.begin(), pages.end(), first);
    return pages;
}

// Runs the steps and returns the page the cursor stands on afterwards, as
// the steps tell it: the page of the last push (a new entry, or the earlier
// entry of the same page) or of the last step that returned one.
std::optional<int32_t> Visit(CPageHistory& history, const std::vector<Step>& steps)
{
    std::optional<int32_t> current;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.kind == Step::Push) {
            history.Push(*step.page);
            current = step.page;
            continue;
        }
        const int32_t* got = step.kind == Step::Back ? history.Back() : history.Forward();
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(got != nullptr, step.page.has_value());
        if (got) {
            EXPECT_EQ(*got, *step.page);
            current = *got;
        }
    }
    return current;
}

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<int32_t> entries; // oldest first, after the steps
    size_t current;               // index of the current entry in entries
    int32_t bits;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class PageHistorySequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(PageHistorySequence, EntriesCursorAndBits)
{
    const SequenceCase& c = GetParam();
    CPageHistory history;
    std::optional<int32_t> current = Visit(history, c.steps);
    EXPECT_EQ(history.HistoryBits(), c.bits);
    EXPECT_EQ(history.AtBegin(), (c.bits & CPageHistory::kCanGoBack) == 0);
    EXPECT_EQ(history.AtEnd(), (c.bits & CPageHistory::kCanGoForward) == 0);

    // Walk back to the oldest entry, then forward to the newest: the pages
    // met are the entries, and the number of back steps places the cursor.
    // Both walks are bounded, so a broken ring fails instead of looping.
    size_t backs = 0;
    std::optional<int32_t> oldest = current;
    while (const int32_t* page = backs <= CPageHistory::kSlots ? history.Back() : nullptr) {
        oldest = *page;
        ++backs;
    }
    std::vector<int32_t> entries;
    if (oldest) {
        entries.push_back(*oldest);
        while (const int32_t* page = entries.size() <= CPageHistory::kSlots ? history.Forward() : nullptr)
            entries.push_back(*page);
    }
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(backs, c.current);
    if (c.current < c.entries.size()) {
        EXPECT_EQ(current, c.entries[c.current]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, PageHistorySequence,
    ::testing::Values(
        SequenceCase{"Empty", {B(std::nullopt), F(std::nullopt)}, {}, 0, 0},
        SequenceCase{"OnePush", {P(7)}, {7}, 0, 0},
        SequenceCase{"TwoPushesOneBack", {P(1), P(2), B(1)}, {1, 2}, 0, CPageHistory::kCanGoForward},
        SequenceCase{"BackAndForwardAgain", {P(1), P(2), P(3), B(2), B(1), B(std::nullopt), F(2), F(3), F(std::nullopt)},
                     {1, 2, 3}, 2, CPageHistory::kCanGoBack},
        // A new page after stepping back drops what lay ahead.
        SequenceCase{"PushAfterBackDropsForward", {P(1), P(2), P(3), B(2), B(1), P(4), F(std::nullopt)},
                     {1, 4}, 1, CPageHistory::kCanGoBack},
        // A page still in the ring moves the cursor to it and drops nothing.
        SequenceCase{"PushOfKnownPageMovesCursor", {P(1), P(2), P(3), B(2), B(1), P(3), F(std::nullopt)},
                     {1, 2, 3}, 2, CPageHistory::kCanGoBack},
        SequenceCase{"PushOfKnownMiddlePage", {P(1), P(2), P(3), P(2)}, {1, 2, 3}, 1,
                     CPageHistory::kCanGoBack | CPageHistory::kCanGoForward},
        SequenceCase{"ThirteenPushesKeepTheLastTwelve", PushRange(1, 13), Pages(2, 13), 11, CPageHistory::kCanGoBack},
        SequenceCase{"ThirtyPushesWrapTwice", PushRange(1, 30), Pages(19, 30), 11, CPageHistory::kCanGoBack},
        // The oldest page dropped by the wrap is new again and drops the next.
        SequenceCase{"DroppedPageComesBackAsNew", Join({PushRange(1, 13), {P(1)}}),
                     {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1},
                     11, CPageHistory::kCanGoBack},
        SequenceCase{"KnownPageAfterWrapIsFound", Join({PushRange(1, 14), {P(5)}}), Pages(3, 14), 2,
                     CPageHistory::kCanGoBack | CPageHistory::kCanGoForward},
        SequenceCase{"OldestPageAfterWrapIsFound", Join({PushRange(1, 13), {P(2)}}), Pages(2, 13), 0,
                     CPageHistory::kCanGoForward},
        // Stepping back across the ring's seam, then pushing: the drop counts
        // the distance round the ring, and refilling wraps the start again.
        SequenceCase{"DropAcrossTheSeam",
                     Join({PushRange(1, 20), {B(19), B(18), B(17), P(99), F(std::nullopt)}}),
                     {9, 10, 11, 12, 13, 14, 15, 16, 17, 99}, 9, CPageHistory::kCanGoBack},
        SequenceCase{"RefillAfterDropWrapsAgain",
                     Join({PushRange(1, 12), {B(11), B(10), B(9), B(8), B(7)}, PushRange(50, 55)}),
                     {2, 3, 4, 5, 6, 7, 50, 51, 52, 53, 54, 55}, 11, CPageHistory::kCanGoBack}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// The walk from the newest entry back: eleven steps reach page 2 after
// pages 1 to 13, the twelfth finds nothing, and the way forward again meets
// every page once.
TEST(PageHistory, ElevenBackStepsAfterThirteenPushes)
{
    CPageHistory history;
    Visit(history, PushRange(1, 13));
    for (int32_t expected = 12; expected >= 2; --expected) {
        const int32_t* page = history.Back();
        ASSERT_NE(page, nullptr) << expected;
        EXPECT_EQ(*page, expected);
    }
    EXPECT_EQ(history.Back(), nullptr);
    EXPECT_EQ(history.HistoryBits(), CPageHistory::kCanGoForward);
    for (int32_t expected = 3; expected <= 13; ++expected) {
        const int32_t* page = history.Forward();
        ASSERT_NE(page, nullptr) << expected;
        EXPECT_EQ(*page, expected);
    }
    EXPECT_EQ(history.Forward(), nullptr);
}

TEST(PageHistory, FindMovesTheCursorOnlyOnAHit)
{
    CPageHistory history;
    EXPECT_FALSE(history.Find(1));
    EXPECT_EQ(history.Back(), nullptr);
    Visit(history, {P(1), P(2), P(3)});
    EXPECT_FALSE(history.Find(4));
    EXPECT_EQ(history.HistoryBits(), CPageHistory::kCanGoBack);
    EXPECT_TRUE(history.Find(1));
    EXPECT_EQ(history.HistoryBits(), CPageHistory::kCanGoForward);
    // The cursor stands on page 1 now: the next page ahead is 2.
    const int32_t* next = history.Forward();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(*next, 2);
}

} // namespace
