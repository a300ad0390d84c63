/*
 * Loads the table whole into a vector and answers look-ups from it by binary search. Load checks
 * the size, reads the whole entries in one go and descrambles each, so that GetVariants works on
 * plain characters. Load does not check the sort order that the search relies on.
 */
#include "search/char_trans_table.h"

#include "common/format_keys.h"
#include "common/little_endian.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <system_error>

int CCharTransTable::Load(const std::filesystem::path& path)
{
    if (path.empty()) {
        m_entries.clear();
        return 1;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return 0;
    uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return 0;
    uintmax_t count = size / kCharTransEntryBytes;
    if (count > kMaxCharTransEntries)
        return 0;

    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * kCharTransEntryBytes);
    // A count of 0 reads zero bytes, which succeeds, so a file shorter than one entry gives an
    // empty table.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return 0;

    std::vector<CharTransEntry> entries(static_cast<size_t>(count));
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint8_t* field = bytes.data() + i * kCharTransEntryBytes;
        entries[i].character = static_cast<char16_t>(field[0] | field[1] << 8);
        entries[i].variant = static_cast<char16_t>(field[2] | field[3] << 8);
        entries[i].mask = LoadLe32(field + 4);
        Descramble(entries[i]);
    }
    // Replaced only after everything has been read, so the failures above leave the old table.
    m_entries = std::move(entries);
    return 1;
}

int CCharTransTable::GetVariants(uint32_t options, char16_t character, char16_t* output, int capacity, int& found) const
{
    found = 0;
    // The entries are sorted by character, so the first of the character's
    // entries is where the binary search lands at its lower bound.
    auto entry = std::lower_bound(m_entries.begin(), m_entries.end(), character,
                                  [](const CharTransEntry& e, char16_t c) { return e.character < c; });
    for (; entry != m_entries.end() && entry->character == character; ++entry) {
        if ((entry->mask & options) == 0)
            continue;
        // Tested only when a further match turns up, so exactly `capacity` matches still return 1.
        if (found >= capacity)
            return 0;
        output[found++] = entry->variant;
    }
    return 1;
}

void CCharTransTable::Descramble(CharTransEntry& entry)
{
    const FormatKeys& keys = CurrentFormatKeys();
    uint32_t word = static_cast<uint32_t>(entry.character) | static_cast<uint32_t>(entry.variant) << 16;
    // Each step applies its XOR before its rotation; a writer has to undo the four steps in
    // reverse order.
    for (size_t step = 0; step < 4; ++step)
        word = std::rotl(word ^ keys.variantTableXor[step], keys.variantTableRotation[step]);
    entry.character = static_cast<char16_t>(word & 0xFFFF);
    entry.variant = static_cast<char16_t>(word >> 16);
}
