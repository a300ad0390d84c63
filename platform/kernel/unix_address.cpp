/*
 * Forms a Unix socket address from a folder and a file name, switching to a short /proc/self/fd
 * path when the plain one does not fit.
 */
#include "platform/kernel/unix_address.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat::detail {

UnixAddress::~UnixAddress()
{
    if (m_folderFd >= 0)
        close(m_folderFd);
}

bool UnixAddress::Build(const std::filesystem::path& folder, const std::string& fileName)
{
    m_address.sun_family = AF_UNIX;
    std::string path = (folder / fileName).string();
    if (path.size() >= sizeof(m_address.sun_path)) {
        if (m_folderFd < 0)
            m_folderFd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_folderFd < 0)
            return false;
        // The path resolves through m_folderFd, so the address works only while this object lives
        // and keeps it open.
        path = "/proc/self/fd/" + std::to_string(m_folderFd) + "/" + fileName;
        if (path.size() >= sizeof(m_address.sun_path)) {
            errno = ENAMETOOLONG;
            return false;
        }
    }
    std::memcpy(m_address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace plat::detail
