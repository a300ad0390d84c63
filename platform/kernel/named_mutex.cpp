/*
 * Keeps a recursive, robust pthread mutex in memory shared between processes and opens handles on
 * it by name. Create and OpenExisting hand Spec to SharedObjectFile, which gets InitializeMutex to
 * build the mutex; Wait and Release then reach it through StateOf. Each handle counts its own
 * takes in m_owned and remembers the thread in m_owner, so that Release and Close give back only
 * what was taken through that handle.
 */
#include "platform/kernel/named_mutex.h"

#include "platform/kernel/shared_object_file.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <utility>

namespace plat {

namespace {

constexpr std::uint32_t kMutexMagic = 0x5854554D; // "MUTX"

struct MutexState {
    std::uint32_t magic;
    pthread_mutex_t mutex;
};

MutexState* StateOf(const std::shared_ptr<detail::SharedObjectFile>& object)
{
    return static_cast<MutexState*>(object->Data());
}

bool InitializeMutex(void* data)
{
    auto* state = static_cast<MutexState*>(data);
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return false;
    // Shared lets other processes lock it, robust turns a dead owner into EOWNERDEAD instead of an
    // endless wait, and recursive lets the owner take it again without deadlock.
    bool done = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0
        && pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0
        && pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0
        && pthread_mutex_init(&state->mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    // The magic goes in last and atomically, so that whoever reads it finds a mutex that is ready.
    if (done)
        std::atomic_ref<std::uint32_t>(state->magic).store(kMutexMagic);
    return done;
}

detail::SharedObjectSpec Spec()
{
    detail::SharedObjectSpec spec;
    spec.kind = "mutex";
    spec.size = sizeof(MutexState);
    spec.magic = kMutexMagic;
    spec.initialize = InitializeMutex;
    return spec;
}

} // namespace

NamedMutex::~NamedMutex() { Close(); }

// The count of takes moves too and leaves zero behind, so that the source's destructor does not
// unlock what this handle now owns.
NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : m_object(std::move(other.m_object))
    , m_alreadyExisted(other.m_alreadyExisted)
    , m_error(other.m_error)
    , m_owned(std::exchange(other.m_owned, 0))
    , m_owner(other.m_owner)
{
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept
{
    if (this != &other) {
        Close();
        m_object = std::move(other.m_object);
        m_alreadyExisted = other.m_alreadyExisted;
        m_error = other.m_error;
        m_owned = std::exchange(other.m_owned, 0);
        m_owner = other.m_owner;
    }
    return *this;
}

NamedMutex NamedMutex::Failed(int error)
{
    NamedMutex mutex;
    mutex.m_error = error;
    return mutex;
}

NamedMutex NamedMutex::Create(std::string_view name, bool initiallyOwned)
{
    int error = 0;
    NamedMutex mutex;
    mutex.m_object = detail::SharedObjectFile::Open(Spec(), name, detail::Disposition::CreateOrOpen,
        &mutex.m_alreadyExisted, &error);
    if (!mutex.m_object)
        return Failed(error);
    if (initiallyOwned && !mutex.m_alreadyExisted) {
        // Others can open the object as soon as it exists and may take the mutex first; the zero
        // wait then ends in EBUSY instead of blocking. Abandoned is success too: such a taker may
        // already have died.
        WaitResult taken = mutex.Wait(Timeout(0));
        if (taken != WaitResult::Signaled && taken != WaitResult::Abandoned)
            return Failed(EBUSY);
    }
    return mutex;
}

NamedMutex NamedMutex::OpenExisting(std::string_view name)
{
    int error = 0;
    bool existed = false;
    NamedMutex mutex;
    mutex.m_object = detail::SharedObjectFile::Open(Spec(), name, detail::Disposition::OpenExisting,
        &existed, &error);
    if (!mutex.m_object)
        return Failed(error);
    mutex.m_alreadyExisted = true;
    return mutex;
}

WaitResult NamedMutex::Wait(Timeout timeout)
{
    if (!m_object)
        return WaitResult::Failed;
    pthread_mutex_t* mutex = &StateOf(m_object)->mutex;
    int result = 0;
    Deadline deadline(timeout);
    if (deadline.IsInfinite()) {
        result = pthread_mutex_lock(mutex);
    } else {
        // An absolute time on the monotonic clock is not moved by changes to the wall clock. A
        // free mutex is taken even when the time has passed, so Timeout(0) is a plain try.
        timespec at = deadline.MonotonicTime();
        result = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &at);
    }

    WaitResult outcome = WaitResult::Signaled;
    if (result == EOWNERDEAD) {
        // We own it now; whatever it guarded may be half done, which the
        // caller learns from the result.
        pthread_mutex_consistent(mutex);
        // Unlocking without the call above would leave the mutex unusable for everyone, with
        // ENOTRECOVERABLE.
        outcome = WaitResult::Abandoned;
    } else if (result == ETIMEDOUT) {
        return WaitResult::TimedOut;
    } else if (result != 0) {
        return WaitResult::Failed;
    }
    if (m_owned == 0)
        m_owner = std::this_thread::get_id();
    ++m_owned;
    return outcome;
}

bool NamedMutex::Release()
{
    // The handle's own count decides: a thread that holds the mutex through another handle would
    // pass the pthread check and give up that handle's take.
    if (!m_object || m_owned == 0 || m_owner != std::this_thread::get_id())
        return false;
    if (pthread_mutex_unlock(&StateOf(m_object)->mutex) != 0)
        return false;
    --m_owned;
    return true;
}

void NamedMutex::Close()
{
    // Two takes need two unlocks. On a thread other than m_owner Release returns false, which ends
    // the loop.
    while (m_owned > 0 && Release()) {
    }
    m_owned = 0;
    m_object.reset();
    m_alreadyExisted = false;
}

} // namespace plat
