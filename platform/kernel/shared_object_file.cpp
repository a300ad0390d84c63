#include "platform/kernel/shared_object_file.h"

#include "platform/kernel/object_name.h"
#include "platform/sysroot/sysroot.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

namespace plat::detail {

namespace {

constexpr off_t kHolderByte = 0;
constexpr off_t kGuardByte = 1;

// The guard is held by a live process for a few system calls at a time; a
// dead one has lost it. The bound only stops a stopped process from
// holding everyone else for ever.
constexpr auto kGuardWait = std::chrono::seconds(10);

bool SetLock(int fd, short type, off_t byte)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool LockGuard(int fd)
{
    auto giveUp = std::chrono::steady_clock::now() + kGuardWait;
    while (!SetLock(fd, F_WRLCK, kGuardByte)) {
        if ((errno != EAGAIN && errno != EACCES && errno != EINTR)
            || std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void UnlockGuard(int fd) { SetLock(fd, F_UNLCK, kGuardByte); }

// True when the file open as fd is still the one the path names; the last
// handle of an object may have removed it between our open and our guard.
bool StillNamed(int fd, const std::string& path)
{
    struct stat held {}, named {};
    return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

void* MapShared(int fd, std::size_t size)
{
    if (size == 0)
        return nullptr;
    int flags = fd < 0 ? MAP_SHARED | MAP_ANONYMOUS : MAP_SHARED;
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, fd, 0);
    return data == MAP_FAILED ? nullptr : data;
}

} // namespace

std::shared_ptr<SharedObjectFile> SharedObjectFile::Open(const SharedObjectSpec& spec,
    std::string_view name, Disposition disposition, bool* existed, int* error)
{
    std::string fileName = KernelObjectFileName(spec.kind, name);
    if (fileName.empty()) {
        *error = EINVAL;
        return nullptr;
    }
    std::filesystem::path folder = RuntimeFolder();
    if (folder.empty()) {
        *error = EACCES;
        return nullptr;
    }

    std::shared_ptr<SharedObjectFile> object(new SharedObjectFile());
    object->m_path = (folder / fileName).string();
    const bool create = disposition == Disposition::CreateOrOpen;

    // Fails the open: whatever is still held is released by the object's
    // destructor, which leaves the file alone because m_fd is closed here.
    auto fail = [&](int code, bool removeFile) {
        if (removeFile)
            unlink(object->m_path.c_str());
        if (object->m_fd >= 0)
            close(object->m_fd);
        object->m_fd = -1;
        *error = code;
        return nullptr;
    };

    for (int attempt = 0;; ++attempt) {
        int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
        object->m_fd = open(object->m_path.c_str(), flags, 0600);
        if (object->m_fd < 0)
            return fail(errno, false);
        if (!LockGuard(object->m_fd))
            return fail(EBUSY, false);
        if (StillNamed(object->m_fd, object->m_path))
            break;
        close(object->m_fd);
        object->m_fd = -1;
        if (attempt == 100)
            return fail(EBUSY, false);
    }

    const int fd = object->m_fd;
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return fail(errno, false);
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid())
        return fail(EACCES, false);
    if ((info.st_mode & 07777) != 0600 && fchmod(fd, 0600) != 0)
        return fail(errno, false);

    if (SetLock(fd, F_WRLCK, kHolderByte)) {
        // Nobody holds the object: whatever the file holds was left by
        // handles that are gone.
        if (!create)
            return fail(ENOENT, true);
        if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(spec.size)) != 0)
            return fail(errno, true);
        object->m_size = spec.size;
        object->m_data = MapShared(fd, spec.size);
        if (spec.size > 0 && !object->m_data)
            return fail(errno, true);
        if (spec.initialize && !spec.initialize(object->m_data))
            return fail(EINVAL, true);
        SetLock(fd, F_RDLCK, kHolderByte); // turns our write lock into a read lock
        *existed = false;
    } else {
        if (!SetLock(fd, F_RDLCK, kHolderByte))
            return fail(EBUSY, false);
        std::size_t size = static_cast<std::size_t>(info.st_size);
        if ((spec.fixedSize && size != spec.size) || (spec.size > 0 && size == 0))
            return fail(EINVAL, false);
        object->m_size = size;
        object->m_data = MapShared(fd, size);
        if (size > 0 && !object->m_data)
            return fail(errno, false);
        if (spec.magic != 0
            && std::atomic_ref<std::uint32_t>(*static_cast<std::uint32_t*>(object->m_data)).load() != spec.magic)
            return fail(EINVAL, false);
        *existed = true;
    }
    UnlockGuard(fd);
    return object;
}

std::shared_ptr<SharedObjectFile> SharedObjectFile::CreateAnonymous(const SharedObjectSpec& spec, int* error)
{
    std::shared_ptr<SharedObjectFile> object(new SharedObjectFile());
    object->m_size = spec.size;
    object->m_data = MapShared(-1, spec.size);
    if (spec.size > 0 && !object->m_data) {
        *error = errno;
        return nullptr;
    }
    if (spec.initialize && !spec.initialize(object->m_data)) {
        *error = EINVAL;
        return nullptr;
    }
    return object;
}

SharedObjectFile::~SharedObjectFile()
{
    if (m_data)
        munmap(m_data, m_size);
    if (m_fd < 0)
        return;
    // The last handle removes the file, under the guard, so that no opener
    // can slip in between the test and the removal.
    if (LockGuard(m_fd)) {
        if (SetLock(m_fd, F_WRLCK, kHolderByte) && StillNamed(m_fd, m_path))
            unlink(m_path.c_str());
    }
    close(m_fd); // releases every lock this handle held
}

bool SharedObjectFile::HasOtherHandles() const
{
    if (m_fd < 0)
        return false;
    if (!LockGuard(m_fd))
        return true; // cannot tell: take the peer for alive
    bool alone = SetLock(m_fd, F_WRLCK, kHolderByte);
    if (alone)
        SetLock(m_fd, F_RDLCK, kHolderByte);
    UnlockGuard(m_fd);
    return !alone;
}

} // namespace plat::detail
