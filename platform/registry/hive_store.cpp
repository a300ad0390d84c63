#include "platform/registry/hive_store.h"

#include "platform/files/file_access.h"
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
    return ReplaceFileContents(path, SerializeHive(root), 0644);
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
