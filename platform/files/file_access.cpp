/*
 * Tells whether a path can be written, and replaces a whole file in one step through a temporary
 * file and a rename.
 */
#include "platform/files/file_access.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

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

bool WriteAll(int fd, std::string_view bytes)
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

int ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes, unsigned mode)
{
    // The temporary file sits in the same folder because rename cannot cross file systems.
    std::string tmp = path.string() + ".XXXXXX";
    int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    // The data is flushed before the rename, so the name never points at contents still unwritten.
    // fchmod sets the mode exactly, as the umask does not apply to it.
    if (fchmod(fd, static_cast<mode_t>(mode)) != 0 || !WriteAll(fd, bytes) || fsync(fd) != 0
        || rename(tmp.c_str(), path.c_str()) != 0) {
        close(fd);
        unlink(tmp.c_str());
        return -1;
    }
    return fd;
}

} // namespace plat
