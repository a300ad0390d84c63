/*
 * Turns an object's kind and name into one file name: bytes that IsKept refuses become %XX, and a
 * result over 80 bytes is cut and completed with the Fnv1a64 hash of the uncut name.
 */
#include "platform/kernel/object_name.h"

#include <cstdint>

namespace plat {

namespace {

// '%' is not kept, so the name "%2E" becomes %252E and stays apart from the name ".", which
// becomes %2E.
bool IsKept(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == '_';
}

std::uint64_t Fnv1a64(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

std::string KernelObjectFileName(std::string_view kind, std::string_view name)
{
    if (name.empty())
        return {};
    static const char kHex[] = "0123456789ABCDEF";
    std::string result(kind);
    result += '.';
    for (unsigned char c : name) {
        if (IsKept(c)) {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += kHex[c >> 4];
            result += kHex[c & 15];
        }
    }
    if (result.size() <= kMaxObjectFileName)
        return result;

    // '~' never comes out of the escaping above, so a cut name cannot equal
    // the full name of another object.
    std::string hash(16, '0');
    std::uint64_t value = Fnv1a64(name);
    for (int i = 15; i >= 0; --i, value >>= 4)
        hash[i] = kHex[value & 15];
    // 80 - 16 - 1 leaves 63 bytes: for kind "event" and 300 times 'q', "event." and 57 of the
    // letters.
    result.resize(kMaxObjectFileName - hash.size() - 1);
    return result + '~' + hash;
}

} // namespace plat
