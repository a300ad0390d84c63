/*
 * Gives each shared setting a short reader and writer built on common helpers. The public
 * functions supply a key, a value name and, for text, a limit; ReadText and WriteText do the
 * actual value access, and the string, buffer and number helpers convert around them. Nothing is
 * cached, so each read shows what the store holds at that moment.
 */
#include "common/registry_settings.h"

#include "platform/registry/registry.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using plat::HKEY_LOCAL_MACHINE;
using plat::RegAccess;
using plat::RegStatus;

// Relative to HKEY_LOCAL_MACHINE, and used both for creating the keys and for reaching their
// values, so the two cannot drift apart.
constexpr const char* kServerKey = "SOFTWARE\\Tesmar\\QVRO\\SERVER";
constexpr const char* kBrowserKey = "SOFTWARE\\Tesmar\\QVRO\\BROWSER";
constexpr const char* kFontKey = "SOFTWARE\\Tesmar\\QVRO\\FONT";
constexpr const char* kVersionKey = "SOFTWARE\\Tesmar\\QVRO\\VERSION";
constexpr const char* kFontVersionKey = "SOFTWARE\\Tesmar\\FONT";

// A key opened for one call, closed when the call is done.
class ScopedKey {
public:
    ScopedKey(const char* path, RegAccess access)
        : m_open(plat::RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, access, &m_key) == RegStatus::Success)
    {
    }
    ~ScopedKey()
    {
        if (m_open)
            plat::RegCloseKey(m_key);
    }
    // A copy would close the same key twice.
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;

    bool IsOpen() const { return m_open; }
    plat::HKEY Get() const { return m_key; }

private:
    // Must stay declared before m_open: members are initialized in this order, and opening the key
    // writes the handle into m_key while m_open is initialized.
    plat::HKEY m_key{};
    bool m_open;
};

// The text of a string value that fits `limit` bytes with its terminator.
// The query gets a buffer of exactly that size; a value stored without a
// terminator is ended here, when the buffer has room for one.
std::optional<std::string> ReadText(const char* path, const char* name, uint32_t limit)
{
    std::vector<char> buffer(limit);
    // Goes in as the buffer's capacity and comes back as the size of the stored data.
    uint32_t size = limit;
    uint32_t type = 0;
    {
        ScopedKey key(path, RegAccess::Read);
        if (!key.IsOpen() || plat::RegQueryValueEx(key.Get(), name, &type, buffer.data(), &size) != RegStatus::Success)
            return std::nullopt;
    }
    // The size test also keeps the search below inside the buffer.
    if (type != plat::REG_SZ || size > limit)
        return std::nullopt;
    // Text ends at the first NUL, so anything stored after an embedded one is dropped; without a
    // NUL the whole stored size counts.
    size_t length = static_cast<size_t>(std::find(buffer.begin(), buffer.begin() + size, '\0') - buffer.begin());
    // With a limit of 260, text of 259 bytes passes, while 260 bytes without a NUL fill the buffer
    // and are refused.
    if (length >= limit)
        return std::nullopt;
    return std::string(buffer.data(), length);
}

int32_t WriteText(const char* path, const char* name, const char* text)
{
    if (!text)
        return 0;
    size_t length = std::strlen(text);
    // Refuses equality too, because the terminator needs one more byte.
    if (length >= plat::kMaxValueDataBytes)
        return 0;
    ScopedKey key(path, RegAccess::Full);
    return key.IsOpen()
            && plat::RegSetValueEx(key.Get(), name, plat::REG_SZ, text, static_cast<uint32_t>(length + 1))
            == RegStatus::Success;
}

int32_t ReadString(const char* path, const char* name, uint32_t limit, std::string& out)
{
    std::optional<std::string> text = ReadText(path, name, limit);
    if (!text)
        return 0;
    out = std::move(*text);
    return 1;
}

int32_t ReadIntoBuffer(const char* path, const char* name, uint32_t limit, std::span<char> buffer)
{
    // Compared with the limit, not the actual text, so a small buffer fails at once and not just
    // when a long value turns up.
    if (buffer.size() < limit)
        return 0;
    std::optional<std::string> text = ReadText(path, name, limit);
    if (!text)
        return 0;
    // ReadText returns fewer than limit bytes, so the text and its terminator fit.
    std::memcpy(buffer.data(), text->c_str(), text->size() + 1);
    return 1;
}

// The plain decimal conversion of the stored numbers: leading white space,
// an optional sign and the leading digits; 0 when there are no digits.
// Values beyond 32 bits stop at the nearest limit.
int32_t LeadingDecimal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    // Takes one sign at most: "--5" stops at the second one and gives 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // Capping at 2147483648 after each digit keeps the next multiplication within 64 bits however
    // long the text is. The cap is one above INT32_MAX so that -2147483648 can still be reached;
    // "99999999999" ends as 2147483647 after the clamp.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    if (negative)
        value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t ReadNumber(const char* path, const char* name, int32_t& out)
{
    std::optional<std::string> text = ReadText(path, name, kNumberTextBytes);
    if (!text)
        return 0;
    // Text without digits still counts as a successful read: "abc" sets out to 0 and returns 1.
    out = LeadingDecimal(*text);
    return 1;
}

int32_t WriteNumber(const char* path, const char* name, int32_t value)
{
    // The longest result, "-2147483648", has 11 characters and so fits the reader's limit of 32
    // bytes.
    return WriteText(path, name, std::to_string(value).c_str());
}

} // namespace

int32_t CreateRegistryKeys()
{
    static const char* const kKeys[] = {
        "SOFTWARE", "SOFTWARE\\Tesmar", "SOFTWARE\\Tesmar\\QVRO", kServerKey, kBrowserKey, kFontKey, kVersionKey,
        kFontVersionKey,
    };
    for (const char* path : kKeys) {
        plat::HKEY key{};
        // The first failure ends the loop; keys created before it remain.
        if (plat::RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, RegAccess::Full, &key) != RegStatus::Success)
            return 0;
        plat::RegCloseKey(key);
    }
    return 1;
}

int32_t ReadServerRootPath(std::string& path) { return ReadString(kServerKey, "RootPath", kRootPathBytes, path); }
int32_t WriteServerRootPath(const char* path) { return WriteText(kServerKey, "RootPath", path); }

int32_t ReadBrowserRootPath(std::string& path) { return ReadString(kBrowserKey, "RootPath", kRootPathBytes, path); }
int32_t ReadBrowserRootPath(std::span<char> buffer)
{
    return ReadIntoBuffer(kBrowserKey, "RootPath", kRootPathBytes, buffer);
}
int32_t WriteBrowserRootPath(const char* path) { return WriteText(kBrowserKey, "RootPath", path); }

int32_t ReadEditorPath(std::string& path) { return ReadString(kBrowserKey, "EditorPath", kRootPathBytes, path); }
int32_t WriteEditorPath(const char* path) { return WriteText(kBrowserKey, "EditorPath", path); }

// The range is not checked on either side: a stored 9 is returned as 9.
int32_t ReadColorPattern(int32_t& pattern) { return ReadNumber(kBrowserKey, "ColorPattern", pattern); }
int32_t WriteColorPattern(int32_t pattern) { return WriteNumber(kBrowserKey, "ColorPattern", pattern); }

int32_t ReadCurrentFont(std::span<char> buffer) { return ReadIntoBuffer(kFontKey, "CurrentFont", kFontNameBytes, buffer); }
int32_t WriteCurrentFont(const char* face) { return WriteText(kFontKey, "CurrentFont", face); }
// Carries the packed style unchanged; JoinFontStyle and SplitFontStyle convert it. Bold italic is
// 65536 + 700 = 66236.
int32_t ReadCurrentWS(int32_t& style) { return ReadNumber(kFontKey, "CurrentWS", style); }
int32_t WriteCurrentWS(int32_t style) { return WriteNumber(kFontKey, "CurrentWS", style); }

int32_t ReadCatalogFont(std::span<char> buffer) { return ReadIntoBuffer(kFontKey, "CatalogFont", kFontNameBytes, buffer); }
int32_t WriteCatalogFont(const char* face) { return WriteText(kFontKey, "CatalogFont", face); }
int32_t ReadCatalogWS(int32_t& weight) { return ReadNumber(kFontKey, "CatalogWS", weight); }
int32_t WriteCatalogWS(int32_t weight) { return WriteNumber(kFontKey, "CatalogWS", weight); }

// Returns whatever text fits, without comparing it with the edition constants.
int32_t ReadEdition(std::string& edition) { return ReadString(kVersionKey, "Version", kVersionTextBytes, edition); }
int32_t WriteEdition(const char* edition) { return WriteText(kVersionKey, "Version", edition); }

// Shares the value name "Version" with the edition but lies under another key, so the two do not
// collide.
int32_t ReadFontVersion(std::string& version) { return ReadString(kFontVersionKey, "Version", kVersionTextBytes, version); }
int32_t WriteFontVersion(const char* version) { return WriteText(kFontVersionKey, "Version", version); }
