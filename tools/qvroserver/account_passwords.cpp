/*
 * Keeps the password file of the server's accounts. EnsurePasswords takes a lock, reads and checks
 * the file, draws a password for each user it lacks, and replaces the file only when something
 * changed or it was absent. LoadStandAloneAccount runs the whole account list through it and
 * returns the first entry. Failures come back as an empty result with a message in error.
 */
#include "tools/qvroserver/account_passwords.h"

#include "platform/files/file_access.h"
#include "platform/text/ascii_case.h"
#include "tools/collection/account_list.h"
#include "tools/collection/input_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kMaxPasswordFileBytes = 1u << 20;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The array also holds the closing zero, which must not be drawn: 63 - 1 = 62 characters.
constexpr size_t kAlphabetSize = sizeof kAlphabet - 1;

// Owns a file descriptor and closes it when it goes out of scope; a negative value means none. It
// cannot be copied, since a second close could hit a descriptor that has been given out again for
// another file.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool IsPassword(std::string_view text)
{
    // Bytes from 0x80 up fail whether char is signed (they are negative) or unsigned (they are
    // above 0x7F). '=' is allowed.
    return !text.empty() && text.size() <= kMaxPasswordLength
        && std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::optional<std::string> DrawPassword()
{
    std::string password;
    // 256 / 62 * 62 is 248, so bytes 248 to 255 are dropped and each character is reached by
    // exactly four byte values. Should 32 bytes leave fewer than 20 characters, another batch is
    // drawn.
    while (password.size() < kGeneratedPasswordLength) {
        unsigned char bytes[32];
        if (getentropy(bytes, sizeof bytes) != 0)
            return std::nullopt;
        // Values above the last whole multiple of the alphabet would favour
        // its first letters.
        for (unsigned char b : bytes)
            if (b < 256 / kAlphabetSize * kAlphabetSize && password.size() < kGeneratedPasswordLength)
                password += kAlphabet[b % kAlphabetSize];
    }
    return password;
}

// Reads the file when it exists (`present` tells); fails when it is not a
// regular file of this user that only this user may read and write.
bool ReadPasswordFile(const std::filesystem::path& file, bool& present, std::vector<AccountPassword>& entries,
                      std::string& error)
{
    // O_NOFOLLOW makes the open fail when the file is a symbolic link. The checks below use the
    // open descriptor, not the path, so they concern the very file that is then read.
    Descriptor fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0) {
        present = false;
        // A missing file is no failure: the caller sees `present` false and no entries, and makes
        // the file.
        if (errno == ENOENT)
            return true;
        error = file.string() + ": cannot be opened (" + std::strerror(errno) + ")";
        return false;
    }
    present = true;
    struct stat info {};
    // 077 covers the bits of group and others: mode 0640 leaves 040 and is refused, 0600 leaves 0.
    if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()
        || (info.st_mode & 077) != 0) {
        error = file.string() + ": must be a file of this user that no one else may read or write (mode 0600)";
        return false;
    }
    if (static_cast<uintmax_t>(info.st_size) > kMaxPasswordFileBytes) {
        error = file.string() + ": is too large for a password file";
        return false;
    }
    std::string text(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    // One read may deliver less than was asked for, so the loop continues at `done`; a call
    // interrupted by a signal is repeated.
    while (done < text.size()) {
        ssize_t n = read(fd.Get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    text.resize(done);

    int failed = ForEachContentLine(text, [&](std::string_view line) {
        // The first '=' separates the two, so "reader=a=b" gives the password "a=b".
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return false;
        std::string_view user = line.substr(0, equals);
        std::string_view password = line.substr(equals + 1);
        if (!IsAccountUserName(user) || !IsPassword(password))
            return false;
        // Entries before a malformed line stay in the list, so it must not be used after a
        // failure.
        entries.push_back({ std::string(user), std::string(password) });
        return true;
    });
    if (failed != 0) {
        // The line itself is not quoted: it holds a password.
        error = file.string() + ": line " + std::to_string(failed) + " is not USER=PASSWORD";
        return false;
    }
    return true;
}

// The first match wins, so a later line for the same user has no effect. The pointer goes stale as
// soon as an entry is added to the vector.
const AccountPassword* Find(const std::vector<AccountPassword>& entries, std::string_view user)
{
    for (const AccountPassword& entry : entries)
        if (plat::EqualsAsciiNoCase(entry.user, user))
            return &entry;
    return nullptr;
}

// Only the entries are carried over: other comment lines of an existing file do not survive a
// rewrite.
std::string PasswordFileText(const std::vector<AccountPassword>& entries)
{
    std::string text = "# Passwords of the search server's accounts, drawn for this installation.\n"
                       "# Only the user who runs the server may read this file.\n";
    for (const AccountPassword& entry : entries)
        text += entry.user + "=" + entry.password + "\n";
    return text;
}

} // namespace

std::optional<std::vector<AccountPassword>> EnsurePasswords(const std::filesystem::path& file,
                                                            const std::vector<std::string>& users, std::string& error)
{
    // The lock needs a file of its own, because the password file is replaced by a rename: a lock
    // on the old file would not hold off a process that opens the new one.
    std::filesystem::path lockPath = file;
    lockPath += ".lock";
    Descriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Waits until the lock is free. It is held until `lock` is destroyed on return, so reading,
    // drawing and writing form one step for other callers.
    if (lock.Get() < 0 || flock(lock.Get(), LOCK_EX) != 0) {
        error = lockPath.string() + ": cannot be locked (" + std::strerror(errno) + ")";
        return std::nullopt;
    }

    bool present = false;
    std::vector<AccountPassword> entries;
    if (!ReadPasswordFile(file, present, entries, error))
        return std::nullopt;
    bool added = false;
    for (const std::string& user : users) {
        // The search includes entries added in this loop, so a user listed twice, even in
        // different letter case, gets one password.
        if (Find(entries, user))
            continue;
        std::optional<std::string> password = DrawPassword();
        if (!password) {
            error = "the system's random source failed";
            return std::nullopt;
        }
        entries.push_back({ user, std::move(*password) });
        added = true;
    }
    if (added || !present) {
        // Success returns an open descriptor, which has to be closed here.
        int fd = plat::ReplaceFileContents(file, PasswordFileText(entries), 0600);
        if (fd < 0) {
            error = file.string() + ": cannot be written (" + std::strerror(errno) + ")";
            return std::nullopt;
        }
        close(fd);
    }

    std::vector<AccountPassword> result;
    // Find cannot fail now, since the loop above added each missing user. The name is given back
    // as the caller spelled it, not as the file does.
    for (const std::string& user : users)
        result.push_back({ user, Find(entries, user)->password });
    return result;
}

std::optional<AccountPassword> LoadStandAloneAccount(const std::filesystem::path& serverFolder, std::string& error)
{
    std::optional<std::vector<AccountDescription>> accounts = LoadAccountList(serverFolder / kAccountListFile, error);
    if (!accounts)
        return std::nullopt;
    std::vector<std::string> users;
    for (const AccountDescription& account : *accounts)
        users.push_back(account.user);
    // All users are passed, not just the first, so the file is completed for the whole list. The
    // result keeps the order of the list, which makes its front the first account.
    std::optional<std::vector<AccountPassword>> passwords = EnsurePasswords(serverFolder / kPasswordFile, users, error);
    if (!passwords)
        return std::nullopt;
    return passwords->front();
}
