#include "platform/registry/hive_store.h"

#include "platform/sysroot/sysroot.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// A hive file larger than this is taken as damaged: the store holds a few
// settings and class registrations, far below it.
constexpr off_t kMaxHiveFileBytes = 8 << 20;

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// Not writable for this process, or marked read-only by having no write
// permission bit at all (the superuser passes every access check, so the
// bits are what marks a store read-only for it). A missing path is judged by
// the nearest folder above it that exists.
bool NotWritable(std::filesystem::path path)
{
    struct stat info {};
    while (stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT || !path.has_relative_path())
            return true;
        path = path.parent_path();
    }
    return access(path.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0;
}

// Holds an exclusive flock on a lock file for the duration of a scope.
class ExclusiveFileLock {
public:
    explicit ExclusiveFileLock(const std::filesystem::path& path)
        : m_fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (m_fd < 0)
            return;
        while (flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~ExclusiveFileLock()
    {
        if (m_fd >= 0)
            close(m_fd); // releases the lock
    }
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, size_t size, std::string& bytes)
{
    bytes.resize(size);
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return true;
}

} // namespace

HiveStore::HiveStore(const char* file_name)
    : m_file_name(file_name)
{
}

HiveStore::~HiveStore()
{
    if (m_fd >= 0)
        close(m_fd);
}

void HiveStore::Keep(const std::filesystem::path& path, int fd, const struct stat& info)
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
    m_loaded_path = path;
    m_identity = fd >= 0 ? IdentityOfStat(info) : Identity{};
}

std::filesystem::path HiveStore::FilePath() const
{
    std::filesystem::path folder = RegistryFolder();
    return folder.empty() ? folder : folder / m_file_name;
}

std::optional<HiveStore::Identity> HiveStore::IdentityOf(const std::filesystem::path& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return errno == ENOENT ? std::optional<Identity>(Identity{}) : std::nullopt;
    return IdentityOfStat(info);
}

HiveStore::Identity HiveStore::IdentityOfStat(const struct stat& info)
{
    return {true, info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

RegStatus HiveStore::Sync(const std::filesystem::path& path, bool force)
{
    std::optional<Identity> identity = IdentityOf(path);
    if (!identity)
        return RegStatus::BadStore;
    if (!force && path == m_loaded_path && *identity == m_identity)
        return m_damaged ? RegStatus::BadStore : RegStatus::Success;
    if (!identity->exists) {
        Keep(path, -1, {});
        m_root = RegNode{};
        m_damaged = false;
        return RegStatus::Success;
    }
    return Load(path);
}

RegStatus HiveStore::Load(const std::filesystem::path& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        if (fd >= 0)
            close(fd);
        return RegStatus::BadStore; // unreadable now; try again on the next call
    }
    // The identity of what was really opened, which another process may have
    // renamed into place since the stat of Sync.
    Keep(path, fd, info);
    m_root = RegNode{};
    std::string error;
    std::string bytes;
    if (info.st_size > kMaxHiveFileBytes)
        error = "hive file too large";
    else if (!ReadAll(fd, static_cast<size_t>(info.st_size), bytes))
        error = "hive file unreadable";
    if (error.empty()) {
        if (std::optional<RegNode> root = ParseHive(bytes, &error))
            m_root = std::move(*root);
    }
    m_damaged = !error.empty();
    if (m_damaged)
        std::fprintf(stderr, "registry: %s: %s; the hive is not used and is left as it is\n", path.c_str(),
                     error.c_str());
    return m_damaged ? RegStatus::BadStore : RegStatus::Success;
}

RegStatus HiveStore::Current(const RegNode** root)
{
    *root = nullptr;
    std::filesystem::path path = FilePath();
    if (path.empty())
        return RegStatus::BadStore;
    RegStatus status = Sync(path, false);
    if (status == RegStatus::Success)
        *root = &m_root;
    return status;
}

bool HiveStore::IsReadOnly(bool read_only_flag) const
{
    if (read_only_flag)
        return true;
    std::filesystem::path path = FilePath();
    if (path.empty())
        return true;
    return NotWritable(path.parent_path()) || (std::filesystem::exists(path) && NotWritable(path));
}

// Writes the tree to a new file and renames it over the hive; returns the
// new file, still open, or -1.
int HiveStore::Save(const std::filesystem::path& path, const RegNode& root)
{
    std::string tmp = path.string() + ".XXXXXX";
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fchmod(fd, 0644) != 0 || !WriteAll(fd, SerializeHive(root)) || fsync(fd) != 0
        || rename(tmp.c_str(), path.c_str()) != 0) {
        close(fd);
        unlink(tmp.c_str());
        return -1;
    }
    return fd;
}

RegStatus HiveStore::Modify(bool read_only_flag, const Change& change)
{
    std::filesystem::path path = FilePath();
    if (path.empty())
        return RegStatus::BadStore;
    if (IsReadOnly(read_only_flag))
        return RegStatus::AccessDenied;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return RegStatus::AccessDenied;

    ExclusiveFileLock lock(path.string() + ".lock");
    if (!lock.Held())
        return RegStatus::AccessDenied;
    // Another process may have saved since our last look: under the lock
    // the file is read again whatever its identity says, and changed as it is.
    RegStatus status = Sync(path, true);
    if (status != RegStatus::Success)
        return status;

    RegNode copy = m_root;
    bool changed = false;
    status = change(copy, changed);
    if (status != RegStatus::Success || !changed)
        return status;
    int fd = Save(path, copy);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        if (fd >= 0)
            close(fd);
        return RegStatus::BadStore;
    }
    Keep(path, fd, info);
    m_root = std::move(copy);
    m_damaged = false;
    return RegStatus::Success;
}

} // namespace plat
