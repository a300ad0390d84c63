/*
 * Keeps an event as four words in a shared memory object and lets Set and Wait meet on them
 * without a lock. The create and open functions describe that object through Spec and hand back
 * either an open handle or a closed one that carries the error. Set raises the flag, moves the
 * sequence on and wakes the sleepers. Wait notes the sequence, tries to take the flag and sleeps
 * only while the sequence is unchanged.
 */
#include "platform/kernel/event.h"

#include "platform/kernel/futex.h"
#include "platform/kernel/shared_object_file.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace plat {

namespace {

constexpr std::uint32_t kEventMagic = 0x54564551; // "QEVT"

// The layout every process shares. sequence changes on every Set, so that a
// waiter that saw the event clear sleeps only while nothing happened since.
struct EventState {
    std::uint32_t magic;
    std::uint32_t manualReset;
    std::uint32_t set;
    std::uint32_t sequence;
};

// Needs an open handle: the pointer is dereferenced here, so callers test m_object first.
EventState* StateOf(const std::shared_ptr<detail::SharedObjectFile>& object)
{
    return static_cast<EventState*>(object->Data());
}

detail::SharedObjectSpec Spec(EventReset reset, bool initiallySet)
{
    detail::SharedObjectSpec spec;
    spec.kind = "event";
    spec.size = sizeof(EventState);
    spec.magic = kEventMagic;
    spec.initialize = [reset, initiallySet](void* data) {
        auto* state = static_cast<EventState*>(data);
        state->manualReset = reset == EventReset::Manual ? 1 : 0;
        state->set = initiallySet ? 1 : 0;
        state->sequence = 0;
        // The magic goes in last, so a process that reads it atomically and finds it also sees the
        // three fields stored before it.
        std::atomic_ref<std::uint32_t>(state->magic).store(kEventMagic);
        return true;
    };
    return spec;
}

} // namespace

Event::~Event() { Close(); }

Event::Event(Event&& other) noexcept
    : m_object(std::move(other.m_object))
    , m_alreadyExisted(other.m_alreadyExisted)
    , m_error(other.m_error)
{
}

Event& Event::operator=(Event&& other) noexcept
{
    if (this != &other) {
        Close();
        m_object = std::move(other.m_object);
        m_alreadyExisted = other.m_alreadyExisted;
        m_error = other.m_error;
    }
    return *this;
}

Event Event::Failed(int error)
{
    Event event;
    event.m_error = error;
    return event;
}

Event Event::CreateUnnamed(EventReset reset, bool initiallySet)
{
    int error = 0;
    Event event;
    event.m_object = detail::SharedObjectFile::CreateAnonymous(Spec(reset, initiallySet), &error);
    return event.m_object ? std::move(event) : Failed(error);
}

Event Event::Create(std::string_view name, EventReset reset, bool initiallySet)
{
    int error = 0;
    Event event;
    event.m_object = detail::SharedObjectFile::Open(Spec(reset, initiallySet), name,
        detail::Disposition::CreateOrOpen, &event.m_alreadyExisted, &error);
    return event.m_object ? std::move(event) : Failed(error);
}

Event Event::OpenExisting(std::string_view name)
{
    int error = 0;
    bool existed = false;
    Event event;
    // The reset kind and state given here reach only the initializer; kind, size and magic are the
    // same for every event.
    event.m_object = detail::SharedObjectFile::Open(Spec(EventReset::Manual, false), name,
        detail::Disposition::OpenExisting, &existed, &error);
    if (!event.m_object)
        return Failed(error);
    event.m_alreadyExisted = true;
    return event;
}

bool Event::Set()
{
    if (!m_object)
        return false;
    EventState* state = StateOf(m_object);
    // Flag before sequence: in the other order a waiter could read the new sequence, find the flag
    // still clear and sleep through the wake-up of this Set.
    std::atomic_ref<std::uint32_t>(state->set).store(1);
    std::atomic_ref<std::uint32_t>(state->sequence).fetch_add(1);
    detail::FutexWakeAll(&state->sequence);
    return true;
}

bool Event::Reset()
{
    if (!m_object)
        return false;
    std::atomic_ref<std::uint32_t>(StateOf(m_object)->set).store(0);
    return true;
}

bool Event::IsSet() const
{
    return m_object && std::atomic_ref<std::uint32_t>(StateOf(m_object)->set).load() == 1;
}

bool Event::TryTake()
{
    EventState* state = StateOf(m_object);
    std::atomic_ref<std::uint32_t> set(state->set);
    if (state->manualReset)
        return set.load() == 1;
    // Of several waiters woken by one Set, the first swaps 1 for 0 and the rest find 0. The strong
    // form matters, as a spurious failure would send a waiter to sleep on a set event.
    std::uint32_t expected = 1;
    return set.compare_exchange_strong(expected, 0);
}

WaitResult Event::Wait(Timeout timeout)
{
    if (!m_object)
        return WaitResult::Failed;
    EventState* state = StateOf(m_object);
    Deadline deadline(timeout);
    for (;;) {
        // The sequence is read before the flag: a Set that comes after a
        // failed take changes it, and the sleep below then returns at once.
        std::uint32_t sequence = std::atomic_ref<std::uint32_t>(state->sequence).load();
        if (TryTake())
            return WaitResult::Signaled;
        // A Set may land just as the time runs out, so the flag gets one last look.
        if (!detail::FutexWait(&state->sequence, sequence, deadline))
            return TryTake() ? WaitResult::Signaled : WaitResult::TimedOut;
    }
}

void Event::Close()
{
    m_object.reset();
    m_alreadyExisted = false;
}

} // namespace plat
