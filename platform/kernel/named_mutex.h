// A mutex shared by the processes of this user under a name: one owner at a
// time, which may take it again (each Wait is matched by a Release).
//
// When the owner dies, or its thread ends, while it holds the mutex, the
// next Wait gets the mutex with WaitResult::Abandoned instead of waiting for
// ever: the mutex is a robust process-shared one, made consistent again by
// the new owner. Like a named event, the mutex exists while a handle on it
// is open somewhere (see event.h).
#pragma once

#include "platform/kernel/timeout.h"

#include <memory>
#include <string_view>
#include <thread>

namespace plat {

namespace detail {
class SharedObjectFile;
}

class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Creates the mutex, or opens it when it exists (AlreadyExisted() is
    // then true and initiallyOwned is ignored, as it was on the platform).
    static NamedMutex Create(std::string_view name, bool initiallyOwned);
    static NamedMutex OpenExisting(std::string_view name);

    bool IsOpen() const { return m_object != nullptr; }
    explicit operator bool() const { return IsOpen(); }
    bool AlreadyExisted() const { return m_alreadyExisted; }
    int Error() const { return m_error; }

    // Signaled or Abandoned: the calling thread owns the mutex.
    WaitResult Wait(Timeout timeout);
    // Gives up one ownership of the calling thread; false when it owns none.
    bool Release();

    // Gives up what the calling thread still owns through this handle, then
    // closes it. Safe to call twice. Close a handle on the thread that owns
    // the mutex through it: the memory of a held robust mutex must stay
    // mapped, since the owning thread's list of robust mutexes runs through it.
    void Close();

private:
    static NamedMutex Failed(int error);

    std::shared_ptr<detail::SharedObjectFile> m_object;
    bool m_alreadyExisted = false;
    int m_error = 0;
    // Ownership taken through this handle, released by Close.
    int m_owned = 0;
    std::thread::id m_owner;
};

} // namespace plat
