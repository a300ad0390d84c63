/*
 * Writes the dictionary store as one block of bytes and reads it back for lookup by character. The
 * writer sorts the entries and lays out header, records and data; the reader checks the records
 * once and keeps them beside the untouched bytes. Lookup relies on those checks: it searches the
 * records by halves and returns a view into the bytes without testing bounds again.
 */
#include "tools/collection/dictionary_store.h"

#include "common/little_endian.h"
#include "tools/collection/store_file.h"

#include <algorithm>
#include <cstring>

std::optional<std::vector<uint8_t>> DictionaryStoreBytes(std::vector<StoredDictionaryEntry> entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const StoredDictionaryEntry& a, const StoredDictionaryEntry& b) { return a.character < b.character; });
    // After sorting, equal characters are neighbours, so comparing each pair is enough.
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].character == entries[i - 1].character)
            return std::nullopt;
    // The data starts right after the records: with two entries, at 12 + 2 * 12 = 36. The sum is
    // kept in 64 bits so that the limit test below cannot wrap.
    uint64_t offset = kDictionaryStoreHeaderBytes + kDictionaryStoreRecordBytes * static_cast<uint64_t>(entries.size());
    std::vector<uint8_t> out(kDictionaryStoreMagic, kDictionaryStoreMagic + 8);
    AppendLe32(out, static_cast<uint32_t>(entries.size()));
    for (const StoredDictionaryEntry& entry : entries) {
        if (offset + entry.entry.size() > UINT32_MAX)
            return std::nullopt;
        AppendLe32(out, entry.character);
        AppendLe32(out, static_cast<uint32_t>(offset));
        AppendLe32(out, static_cast<uint32_t>(entry.entry.size()));
        offset += entry.entry.size();
    }
    // Must follow the same order as the record loop, since the offsets were summed in that order.
    for (const StoredDictionaryEntry& entry : entries)
        out.insert(out.end(), entry.entry.begin(), entry.entry.end());
    return out;
}

std::optional<DictionaryStore> DictionaryStore::Load(const std::filesystem::path& file, std::string& error)
{
    return LoadStoreFile<DictionaryStore>(file, kMaxDictionaryStoreBytes, error);
}

std::optional<DictionaryStore> DictionaryStore::FromBytes(std::vector<uint8_t> bytes, std::string& error)
{
    if (bytes.size() < kDictionaryStoreHeaderBytes || std::memcmp(bytes.data(), kDictionaryStoreMagic, 8) != 0) {
        error = "not a dictionary store (no QVRODIC1 header)";
        return std::nullopt;
    }
    uint64_t count = LoadLe32(bytes.data() + 8);
    // Dividing the remaining size avoids multiplying an unchecked count, and the test comes before
    // the reserve so that a damaged count cannot ask for a huge allocation. The header test above
    // keeps the subtraction from wrapping.
    if (count > (bytes.size() - kDictionaryStoreHeaderBytes) / kDictionaryStoreRecordBytes) {
        error = "the entry count " + std::to_string(count) + " does not fit the file";
        return std::nullopt;
    }
    DictionaryStore store;
    store.m_records.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* at = bytes.data() + kDictionaryStoreHeaderBytes + i * kDictionaryStoreRecordBytes;
        uint32_t character = LoadLe32(at);
        Record record { static_cast<char16_t>(character), LoadLe32(at + 4), LoadLe32(at + 8) };
        // The full 32-bit value is tested because the cast drops its upper half. Requiring
        // strictly ascending characters rules out duplicates and is what the binary search in
        // Entry depends on.
        if (character > 0xFFFF || (!store.m_records.empty() && record.character <= store.m_records.back().character)) {
            error = "entry " + std::to_string(i + 1) + " is out of order or not a 16-bit character";
            return std::nullopt;
        }
        // Widened to 64 bits, since an offset near UINT32_MAX plus a size would wrap to a small
        // number and pass.
        if (static_cast<uint64_t>(record.offset) + record.size > bytes.size()) {
            error = "entry " + std::to_string(i + 1) + " runs past the end of the file";
            return std::nullopt;
        }
        store.m_records.push_back(record);
    }
    store.m_bytes = std::move(bytes);
    return store;
}

std::optional<std::span<const uint8_t>> DictionaryStore::Entry(char16_t character) const
{
    auto found = std::lower_bound(m_records.begin(), m_records.end(), character,
                                  [](const Record& record, char16_t c) { return record.character < c; });
    if (found == m_records.end() || found->character != character)
        return std::nullopt;
    // The span points into the store's own bytes and must not outlive the store. An entry of size
    // 0 gives an empty span, not nothing.
    return std::span<const uint8_t>(m_bytes.data() + found->offset, found->size);
}
