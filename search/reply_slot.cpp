/*
 * Hands one outcome at a time from the receiver to the requester. Expect arms the slot, Release or
 * ReleaseWaiting disarms it, stores the outcome and sets the event, and Wait then moves the
 * outcome out through Take. The mutex guards the expected kind and the outcome together; Wait
 * blocks on the event without holding it, so the receiver can get in.
 */
#include "search/reply_slot.h"

std::unique_ptr<CReplySlot> CReplySlot::Create()
{
    std::unique_ptr<CReplySlot> slot(new CReplySlot());
    slot->m_event = plat::Event::CreateUnnamed(plat::EventReset::Manual, false);
    if (!slot->m_event)
        return nullptr;
    return slot;
}

void CReplySlot::Expect(int32_t replyKind)
{
    std::lock_guard lock(m_mutex);
    // The event stays set after an earlier reply; without this reset the next Wait would return at
    // once with no outcome.
    m_event.Reset();
    m_outcome.reset();
    m_expected = replyKind;
}

void CReplySlot::Cancel()
{
    std::lock_guard lock(m_mutex);
    // A late reply now finds no match and is dropped. The event is left alone because Expect
    // resets it.
    m_expected = 0;
    m_outcome.reset();
}

bool CReplySlot::IsExpected(int32_t replyKind) const
{
    std::lock_guard lock(m_mutex);
    return replyKind != 0 && m_expected == replyKind;
}

bool CReplySlot::IsWaiting() const
{
    std::lock_guard lock(m_mutex);
    return m_expected != 0;
}

bool CReplySlot::Release(int32_t replyKind, ReplyOutcome outcome)
{
    std::lock_guard lock(m_mutex);
    if (replyKind == 0 || m_expected != replyKind)
        return false;
    // Disarming here makes a second reply of the same kind fail the check above.
    m_expected = 0;
    m_outcome = std::move(outcome);
    m_event.Set();
    return true;
}

void CReplySlot::ReleaseWaiting(int32_t status)
{
    std::lock_guard lock(m_mutex);
    if (m_expected == 0)
        return;
    m_expected = 0;
    m_outcome = ReplyOutcome::Failure(status);
    m_event.Set();
}

std::optional<ReplyOutcome> CReplySlot::Take()
{
    std::lock_guard lock(m_mutex);
    std::optional<ReplyOutcome> outcome = std::move(m_outcome);
    // A moved-from optional still counts as holding a value, so it has to be emptied explicitly.
    m_outcome.reset();
    return outcome;
}

std::optional<ReplyOutcome> CReplySlot::Wait(plat::Timeout bound, const std::function<bool()>& alive)
{
    plat::Deadline deadline(bound);
    for (;;) {
        plat::WaitResult result = m_event.Wait(deadline.RemainingAtMost(kLivenessSlice));
        if (result == plat::WaitResult::Signaled)
            return Take();
        if (result != plat::WaitResult::TimedOut)
            return std::nullopt;
        // A receiver that ended released what waited as it went; the event
        // is looked at once more in case that happened just now.
        if (!alive() || deadline.HasPassed())
            return m_event.IsSet() ? Take() : std::nullopt;
    }
}
