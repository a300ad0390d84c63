// The address of a socket file in the kernel object folder. A socket address
// holds at most 107 bytes of path; when the folder's path is longer the
// address goes through /proc/self/fd and an open handle on the folder.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>
#include <string>

namespace plat::detail {

class UnixAddress {
public:
    UnixAddress() = default;
    ~UnixAddress();
    UnixAddress(const UnixAddress&) = delete;
    UnixAddress& operator=(const UnixAddress&) = delete;

    // False, with errno set, when the address cannot be formed.
    bool Build(const std::filesystem::path& folder, const std::string& fileName);

    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Length() const { return sizeof(m_address); }

private:
    sockaddr_un m_address {};
    int m_folderFd = -1;
};

} // namespace plat::detail
