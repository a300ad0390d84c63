/*
 * Writes, removes and reads the text values that describe classes, all under HKEY_CLASSES_ROOT.
 * Paths, names and texts are UTF-16 for callers and are converted to UTF-8 for the registry and
 * back. Writing and removing report failures as an HRESULT, while reading gives just a text or
 * nothing.
 */
#include "platform/com/class_registry_store.h"

#include "platform/registry/registry.h"
#include "platform/text/utf_conversion.h"

#include <string>

namespace plat {

namespace {

// The store's status as the platform's status code of the same number.
HRESULT FromStatus(RegStatus status)
{
    if (status == RegStatus::Success)
        return S_OK;
    // The low 16 bits carry the status number: status 5 becomes 0x80070005.
    return MakeHresult(0x80070000u | (static_cast<uint32_t>(status) & 0xFFFFu));
}

HRESULT SetText(HKEY key, std::u16string_view name, std::u16string_view text)
{
    std::string data = Utf16ToUtf8(text);
    // The terminator is stored and counted, so "abc" is written as 4 bytes. ReadClassText takes it
    // off again.
    data.push_back('\0');
    return FromStatus(RegSetValueEx(key, Utf16ToUtf8(name), REG_SZ, data.data(), static_cast<uint32_t>(data.size())));
}

} // namespace

HRESULT WriteClassKeys(const std::vector<RegistrationKey>& keys)
{
    for (const RegistrationKey& entry : keys) {
        HKEY key{};
        HRESULT hr = FromStatus(RegCreateKeyEx(HKEY_CLASSES_ROOT, Utf16ToUtf8(entry.path), RegAccess::Full, &key));
        if (Failed(hr))
            return hr;
        for (const auto& [name, text] : entry.values) {
            hr = SetText(key, name, text);
            // Leaves the loop instead of the function, so that the key is closed before the
            // failure is returned.
            if (Failed(hr))
                break;
        }
        RegCloseKey(key);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT RemoveClassTrees(const std::vector<std::u16string>& trees)
{
    for (const std::u16string& tree : trees) {
        RegStatus status = RegDeleteTree(HKEY_CLASSES_ROOT, Utf16ToUtf8(tree));
        // A tree that is already gone counts as removed, so removal can be repeated. Another
        // failure stops the loop with the later trees untouched.
        if (status != RegStatus::Success && status != RegStatus::NotFound)
            return FromStatus(status);
    }
    return S_OK;
}

std::optional<std::u16string> ReadClassText(std::u16string_view path, std::u16string_view name)
{
    HKEY key{};
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, Utf16ToUtf8(path), RegAccess::Read, &key) != RegStatus::Success)
        return std::nullopt;
    const std::string valueName = Utf16ToUtf8(name);
    uint32_t type = 0;
    uint32_t size = 0;
    std::optional<std::u16string> text;
    // The first query passes no buffer and learns the type and size, the second fetches the bytes.
    // A value that is not REG_SZ yields nothing.
    if (RegQueryValueEx(key, valueName, &type, nullptr, &size) == RegStatus::Success && type == REG_SZ) {
        std::string data(size, '\0');
        if (RegQueryValueEx(key, valueName, &type, data.data(), &size) == RegStatus::Success && type == REG_SZ) {
            // The second query may report a different size, so the buffer is cut to it before the
            // terminators are stripped. A value of just a terminator gives an empty text, which is
            // distinct from no value.
            data.resize(size);
            while (!data.empty() && data.back() == '\0')
                data.pop_back();
            text = Utf8ToUtf16(data);
        }
    }
    RegCloseKey(key);
    return text;
}

} // namespace plat
