/*
 * Decides by length and character set whether a typed name can be a host name at all, and then
 * whether it stands for this machine; the second question starts with the first, so a malformed
 * name reaches neither inet_pton nor gethostname.
 */
#include "search/server_host_name.h"

#include "platform/text/ascii_case.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace {

constexpr std::size_t kMaxHostName = 255;

bool IsHostNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsLoopbackAddress(std::string_view name)
{
    in_addr address {};
    std::string text(name);
    return inet_pton(AF_INET, text.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

std::string ThisHostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // The last byte of the buffer is held back and stays zero, so a name cut short without a
    // terminator still ends.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace

bool IsServerHostName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxHostName)
        return false;
    for (char c : name)
        if (!IsHostNameCharacter(c))
            return false;
    return true;
}

bool IsLocalHostName(std::string_view name)
{
    if (!IsServerHostName(name))
        return false;
    if (name == "." || plat::EqualsAsciiNoCase(name, "localhost") || IsLoopbackAddress(name))
        return true;
    std::string self = ThisHostName();
    if (self.empty())
        return false;
    // Without a dot, find gives npos and the label is the whole name.
    std::string_view firstLabel = std::string_view(self).substr(0, self.find('.'));
    return plat::EqualsAsciiNoCase(name, self) || plat::EqualsAsciiNoCase(name, firstLabel);
}
