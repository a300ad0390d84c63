// Where the receiver thread leaves the reply to the one request that waits,
// and the manual-reset event that wakes the requester. The requester names
// the reply kind it expects before it sends; the receiver hands over only a
// reply of that kind, so a reply can never release a request it does not
// answer. The slot and its event exist before the receiver starts.
#pragma once

#include "platform/kernel/event.h"
#include "search/channel_header.h"
#include "search/reply_records.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// What one reply gave the request that waited for it.
struct ReplyOutcome {
    int32_t status = 0;
    // The disc word the reply carries: the disc of a page on another disc,
    // the kind echo of a result page.
    std::optional<int32_t> discWord;
    ChannelHeader header; // the reply's header as it came
    std::unique_ptr<PageRecord> page;
    std::unique_ptr<SearchResult> search;
    std::unique_ptr<DictionaryEntry> dictionary;

    static ReplyOutcome Failure(int32_t status)
    {
        ReplyOutcome outcome;
        outcome.status = status;
        return outcome;
    }
};

class CReplySlot {
public:
    // The slices in which a wait looks whether the receiver still runs.
    static constexpr plat::Timeout kLivenessSlice = plat::Timeout(200);

    // Null when the event cannot be created.
    static std::unique_ptr<CReplySlot> Create();

    // A request is about to be sent: clears the event and any earlier
    // outcome, and waits for `replyKind` from now on.
    void Expect(int32_t replyKind);
    // No request waits any more (it gave up).
    void Cancel();
    bool IsExpected(int32_t replyKind) const;
    bool IsWaiting() const;

    // Receiver side. Hands the outcome to the request that waits for
    // `replyKind` and sets the event; false (and the outcome dropped) when
    // no such request waits.
    bool Release(int32_t replyKind, ReplyOutcome outcome);
    // Releases the request that waits, whatever it expects, with a failure.
    void ReleaseWaiting(int32_t status);

    // Requester side. The outcome once it came, or nothing when `bound`
    // passed or `alive` said that no one is left to answer.
    std::optional<ReplyOutcome> Wait(plat::Timeout bound, const std::function<bool()>& alive);

private:
    CReplySlot() = default;
    std::optional<ReplyOutcome> Take();

    plat::Event m_event;
    mutable std::mutex m_mutex;
    int32_t m_expected = 0; // 0: no request waits
    std::optional<ReplyOutcome> m_outcome;
};
