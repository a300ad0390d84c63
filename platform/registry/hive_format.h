// The registry store's tree of keys and values, and the file format of one
// hive. The file is local input that may be damaged, so the reader checks
// every length, count and name before it uses it and refuses the whole file
// on the first fault.
//
// File layout, little-endian, fixed-width fields:
//   magic       8 bytes "QVROHIVE"
//   version     u32 = 1
//   root key    (a key record whose name is empty)
// key record:
//   name        u16 length, then that many bytes (UTF-8, 1 to 255 bytes, no
//               '\' and no NUL; empty only for the root)
//   value count u32, then the value records
//   key count   u32, then the key records of the subkeys
// value record:
//   name        u16 length (0 to 16383, 0 is the key's default value), bytes
//               (no NUL)
//   type        u32: 1 string, 4 dword, 7 multi-string
//   data        u32 length (a dword holds exactly 4 bytes; at most 1 MiB),
//               then the bytes
// Nothing may follow the root key. Keys nest at most 512 deep. Names are
// unique within their key ignoring ASCII case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;

inline constexpr size_t kMaxKeyNameBytes = 255;
inline constexpr size_t kMaxValueNameBytes = 16383;
inline constexpr size_t kMaxValueDataBytes = 1 << 20;
inline constexpr size_t kMaxKeyDepth = 512;

struct RegValue {
    std::string name;
    uint32_t type = REG_SZ;
    std::string data; // raw bytes; strings hold their terminators
};

struct RegNode {
    std::string name;
    std::vector<RegValue> values;  // in the order they were first set
    std::vector<RegNode> subkeys;  // ordered by name, ignoring ASCII case
};

bool IsValidKeyName(std::string_view name);
bool IsValidValueName(std::string_view name);
bool IsKnownValueType(uint32_t type);

// String data as the store keeps it: a string ends with a NUL and a
// multi-string with two, added when the writer left them out, so that a
// reader always gets terminated text.
std::string TerminatedValueData(uint32_t type, std::string_view data);

// Finds a subkey or value ignoring ASCII case; null when there is none.
RegNode* FindSubkey(RegNode& key, std::string_view name);
const RegNode* FindSubkey(const RegNode& key, std::string_view name);
RegValue* FindValue(RegNode& key, std::string_view name);
const RegValue* FindValue(const RegNode& key, std::string_view name);

// Adds a subkey at its place in the order; the name must not be taken.
RegNode& AddSubkey(RegNode& key, std::string_view name);

std::string SerializeHive(const RegNode& root);

// The tree of a hive file, or nothing with the reason in *error.
std::optional<RegNode> ParseHive(std::string_view bytes, std::string* error);

} // namespace plat
