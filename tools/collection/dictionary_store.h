// The server's dictionary, "dictionary.dat": every dictionary entry of the
// collection, whole (see dictionary_entry.h), by its character.
//
// Layout, little-endian: the magic "QVRODIC1", u32 entry count n, then n
// records of three u32 (character, offset of the entry from the start of
// the file, its size) in strictly ascending character order, then the
// entries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr const char* kDictionaryStoreFile = "dictionary.dat";
inline constexpr char kDictionaryStoreMagic[9] = "QVRODIC1";
inline constexpr size_t kDictionaryStoreHeaderBytes = 12;
inline constexpr size_t kDictionaryStoreRecordBytes = 12;
inline constexpr std::uintmax_t kMaxDictionaryStoreBytes = 64u << 20;

struct StoredDictionaryEntry {
    char16_t character = 0;
    std::vector<uint8_t> entry;
};

// The store's bytes, the entries sorted by character; nothing when a
// character comes twice or the file would pass 4 GiB.
std::optional<std::vector<uint8_t>> DictionaryStoreBytes(std::vector<StoredDictionaryEntry> entries);

class DictionaryStore {
public:
    // Reads and checks the whole store; nothing with a message when it is
    // damaged.
    static std::optional<DictionaryStore> Load(const std::filesystem::path& file, std::string& error);
    static std::optional<DictionaryStore> FromBytes(std::vector<uint8_t> bytes, std::string& error);

    // The whole entry of the character; nothing when there is none.
    std::optional<std::span<const uint8_t>> Entry(char16_t character) const;
    size_t Size() const { return m_records.size(); }

private:
    struct Record {
        char16_t character = 0;
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    std::vector<uint8_t> m_bytes;
    std::vector<Record> m_records;
};
