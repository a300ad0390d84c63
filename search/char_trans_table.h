// The character-variant table: for each character of the collection, its
// variant forms, each with an option mask saying under which variant
// options it counts. The session loads it from "Database\HzTrans.txt" below
// the installation folder when it connects, to show a query together with
// the variants of its characters.
//
// The file is a sequence of 8-byte entries from offset 0: a scrambled
// 32-bit word (after descrambling, bits 0 to 15 are the character and bits
// 16 to 31 its variant), then the option mask, both little-endian. Entries
// are sorted by character; a character's variants are adjacent, in the
// order they are offered. Bytes after the last whole entry are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

inline constexpr const char* kCharTransTableFile = "Database\\HzTrans.txt";
inline constexpr size_t kCharTransEntryBytes = 8;
// A table larger than this is taken for a damaged file (the whole UTF-16
// range with sixteen variants each would not reach it).
inline constexpr size_t kMaxCharTransEntries = size_t{1} << 20;

struct CharTransEntry {
    char16_t character;
    char16_t variant;
    uint32_t mask;

    bool operator==(const CharTransEntry&) const = default;
};

class CCharTransTable {
public:
    // Reads the table from `path` in place of the one held: 1 when loaded,
    // or with an empty path (then the table is empty); 0 when the file
    // cannot be read or holds more than kMaxCharTransEntries entries, with
    // the table held before kept.
    int Load(const std::filesystem::path& path);

    // Writes to `output` the variants of `character` whose mask shares a bit
    // with `options`, in file order, and sets `found` to their number:
    // 1 done (found may be 0), 0 when more than `capacity` variants match
    // (found then holds the `capacity` that were written). Options 0 match
    // nothing.
    int GetVariants(uint32_t options, char16_t character, char16_t* output, int capacity, int& found) const;

    // The loader's descrambling of an entry's first word, with the variant
    // table constants of the format keys in force.
    static void Descramble(CharTransEntry& entry);

    std::span<const CharTransEntry> Entries() const { return m_entries; }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }

private:
    std::vector<CharTransEntry> m_entries;
};
