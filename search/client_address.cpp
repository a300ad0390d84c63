/*
 * Resolves the machine's own host name, restricted to IPv4, and formats the first result only.
 */
#include "search/client_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>

std::optional<std::string> MachineIpv4Address()
{
    char name[HOST_NAME_MAX + 1] = {};
    // The last byte of the zeroed buffer is held back, so the name stays terminated even if it is
    // cut short.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return std::nullopt;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    std::optional<std::string> address;
    char text[INET_ADDRSTRLEN] = {};
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    if (found->ai_family == AF_INET && inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text))
        address = text;
    freeaddrinfo(found);
    return address;
}
