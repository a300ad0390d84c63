// Serialises positioned reads (seek, then read) of one shared open file, so
// that two threads reading the same record file never interleave the seek of
// one with the read of the other. The owning thread may lock again.
#pragma once

#include <mutex>

class CFileLock {
public:
    CFileLock() = default;
    virtual ~CFileLock() = default;

    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a CFileLock for the duration of a scope.
class CFileLockHolder {
public:
    explicit CFileLockHolder(CFileLock& lock)
        : m_lock(lock)
    {
        m_lock.Lock();
    }
    ~CFileLockHolder() { m_lock.Unlock(); }

    CFileLockHolder(const CFileLockHolder&) = delete;
    CFileLockHolder& operator=(const CFileLockHolder&) = delete;

private:
    CFileLock& m_lock;
};
