// One hive of the registry store and its file: the tree as last saved by
// any process, read again whenever the file changed, and changes saved
// under the file lock. Callers serialise calls (registry.cpp holds one
// mutex for the whole store).
#pragma once

#include "platform/registry/hive_format.h"
#include "platform/registry/registry.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

namespace plat {

class HiveStore {
public:
    explicit HiveStore(const char* file_name);
    ~HiveStore();
    HiveStore(const HiveStore&) = delete;
    HiveStore& operator=(const HiveStore&) = delete;

    // The tree as saved; BadStore (and *root null) when there is no system
    // root or the file is damaged or unreadable.
    RegStatus Current(const RegNode** root);

    // True when writers must fail: the flag, or the hive's file or folder
    // not writable.
    bool IsReadOnly(bool read_only_flag) const;

    // Runs change on a copy of the current tree under the file lock, and
    // saves the copy as the hive when change succeeded and set changed.
    using Change = std::function<RegStatus(RegNode& root, bool& changed)>;
    RegStatus Modify(bool read_only_flag, const Change& change);

private:
    struct Identity {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modified_ns = 0;
        long long changed_ns = 0;
        bool operator==(const Identity&) const = default;
    };

    std::filesystem::path FilePath() const;
    RegStatus Sync(const std::filesystem::path& path, bool force);
    RegStatus Load(const std::filesystem::path& path);
    int Save(const std::filesystem::path& path, const RegNode& root);
    void Keep(const std::filesystem::path& path, int fd, const struct stat& info);
    static std::optional<Identity> IdentityOf(const std::filesystem::path& path);
    static Identity IdentityOfStat(const struct stat& info);

    const char* m_file_name;
    std::filesystem::path m_loaded_path; // the file m_root came from; empty before the first load
    Identity m_identity;
    // The file m_root came from, held open: while it is, no file that
    // replaces it can get its inode number, so a changed identity reliably
    // tells a replaced hive.
    int m_fd = -1;
    RegNode m_root;
    bool m_damaged = false;
};

} // namespace plat
