// The registry store: keys and typed values in hives, shaped after the
// platform calls that the system's code makes, so that code maps onto it
// call for call.
//
// Hives: HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_CLASSES_ROOT, each
// one file below RegistryFolder() of the system root (sysroot.h), in the
// format of hive_format.h. Without a system root every call fails with
// RegStatus::BadStore.
//
// Names: a key path is a list of names separated by '\'; key and value
// names match ignoring ASCII case and keep the case they were created with.
// Narrow text is UTF-8. The empty value name is the key's default value.
//
// Values: REG_SZ (a string; its size counts the terminator), REG_DWORD
// (4 bytes, little-endian) and REG_MULTI_SZ (strings each ending in NUL,
// the list ending in one more). A string written without its terminator is
// stored with one added, so a value read into a buffer that holds it is
// always terminated.
//
// Sharing: every call sees what other processes have saved (the hive file
// is read again when it changed). A change is saved at once: under an
// exclusive lock (flock on "<hive>.lock") the hive is read again, changed,
// written to a temporary file and renamed over the hive, so two processes
// never lose each other's writes and a reader never sees half a file.
//
// Read-only store: when the process-wide flag is set (SetRegistryReadOnly,
// for tests) or a hive's file or folder is not writable (no write access,
// or no write permission bit at all, which holds even for the superuser),
// that hive behaves as without administrator rights: opening or creating a
// key with full access, and every writer, fails with AccessDenied, while
// opening with read access and reading still work.
//
// Damage: a hive file that cannot be parsed fails every call on that hive
// with BadStore (the reason goes to stderr once) and is never overwritten,
// so nothing more is lost; the other hives still work.
//
// All calls are thread-safe.
#pragma once

#include "platform/registry/hive_format.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

enum class HKEY : uint32_t {};

inline constexpr HKEY HKEY_CLASSES_ROOT{0x80000000u};
inline constexpr HKEY HKEY_CURRENT_USER{0x80000001u};
inline constexpr HKEY HKEY_LOCAL_MACHINE{0x80000002u};

enum class RegAccess {
    Read, // query and enumerate
    Full, // also set and delete values, create and delete subkeys
};

enum class RegStatus : int32_t {
    Success = 0,
    NotFound = 2,          // no such key or value
    AccessDenied = 5,      // read-only store, a key opened for reading, or a key that still has subkeys
    InvalidHandle = 6,     // not an open key
    InvalidParameter = 87, // bad name, path, type or size
    MoreData = 234,        // the value does not fit the caller's buffer
    NoMoreItems = 259,     // enumeration index past the end
    BadStore = 1009,       // no system root, a damaged hive file, or the file could not be written
    KeyDeleted = 1018,     // the open key was deleted meanwhile
};

// Opens the key at path below parent (an open key or a hive); an empty
// path opens parent again. The new handle is closed with RegCloseKey.
RegStatus RegOpenKeyEx(HKEY parent, std::string_view path, RegAccess access, HKEY* result);

// Opens the key at path, creating it and every missing key on the way.
// *created (when given) tells whether any key was created. When every key
// exists nothing is written.
RegStatus RegCreateKeyEx(HKEY parent, std::string_view path, RegAccess access, HKEY* result, bool* created = nullptr);

// Closes an open key; closing a hive does nothing.
RegStatus RegCloseKey(HKEY key);

// Reads a value. *size is the true byte size of the buffer at data; on
// return it holds the value's size. With data null only *type and *size are
// filled. When the value is larger than the buffer the call fails with
// MoreData, *type and *size tell the value's type and size and the buffer is
// untouched. A missing key or value leaves *type, data and *size untouched.
// type or size may be null when not wanted (size only with data null).
RegStatus RegQueryValueEx(HKEY key, std::string_view name, uint32_t* type, void* data, uint32_t* size);

// Sets a value (the key opened with full access). type is REG_SZ, REG_DWORD
// (size 4) or REG_MULTI_SZ; at most kMaxValueDataBytes.
RegStatus RegSetValueEx(HKEY key, std::string_view name, uint32_t type, const void* data, uint32_t size);

RegStatus RegDeleteValue(HKEY key, std::string_view name);

// Deletes the key at path below key; it must have no subkeys (AccessDenied
// otherwise). RegDeleteTree deletes it with all below it. Neither deletes a
// hive.
RegStatus RegDeleteKey(HKEY key, std::string_view path);
RegStatus RegDeleteTree(HKEY key, std::string_view path);

// The name of the index-th subkey (ordered by name ignoring ASCII case) or
// value (in the order the values were first set); NoMoreItems past the end.
RegStatus RegEnumKeyEx(HKEY key, uint32_t index, std::string* name);
RegStatus RegEnumValue(HKEY key, uint32_t index, std::string* name, uint32_t* type);

// Makes every hive read-only for this process (true) or as its files allow
// (false).
void SetRegistryReadOnly(bool read_only);

} // namespace plat
