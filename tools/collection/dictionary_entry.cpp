/*
 * Builds an entry front to back in one byte vector: room for the header, the readings, padding,
 * then the packet. Offsets are noted in the header as each part is appended, so the header is
 * encoded last and copied over the reserved bytes.
 */
#include "tools/collection/dictionary_entry.h"

#include <algorithm>

namespace {

// An empty list passes. The count limit also keeps AppendReadings inside its slots.
bool Fits(const std::vector<std::u16string>& readings)
{
    if (readings.size() > kDictionaryReadings)
        return false;
    for (const std::u16string& reading : readings)
        if (reading.empty() || reading.size() > kMaxReadingUnits)
            return false;
    return true;
}

// Appends the readings to the text area and notes where each lies.
void AppendReadings(std::vector<uint8_t>& entry, std::array<DictionaryReading, kDictionaryReadings>& slots,
                    const std::vector<std::u16string>& readings)
{
    for (size_t i = 0; i < readings.size(); ++i) {
        // The offset is in bytes from the entry's start, the length in UTF-16 units.
        slots[i] = { static_cast<int32_t>(entry.size()), static_cast<int32_t>(readings[i].size()) };
        for (char16_t unit : readings[i]) {
            entry.push_back(static_cast<uint8_t>(unit));
            entry.push_back(static_cast<uint8_t>(unit >> 8));
        }
    }
}

} // namespace

std::optional<std::vector<uint8_t>> DictionaryEntryBytes(char16_t character, const DictionaryReadings& readings,
                                                         std::span<const uint8_t> packet)
{
    if (!Fits(readings.pinyin) || !Fits(readings.zhuyin))
        return std::nullopt;
    DictionaryEntryHeader header;
    header.unused = character;
    std::vector<uint8_t> entry(kDictionaryEntryHeaderBytes, 0);
    AppendReadings(entry, header.pinyin, readings.pinyin);
    AppendReadings(entry, header.zhuyin, readings.zhuyin);
    // Rounds up to a multiple of 4: ㄖㄣˊ alone ends at 76 + 6 = 82, giving 84.
    entry.resize((entry.size() + 3) / 4 * 4, 0);
    if (!packet.empty()) {
        header.packetOffset = static_cast<int32_t>(entry.size());
        header.packetBytes = static_cast<int32_t>(packet.size());
        entry.insert(entry.end(), packet.begin(), packet.end());
    }
    std::array<uint8_t, kDictionaryEntryHeaderBytes> head = EncodeDictionaryEntryHeader(header);
    std::copy(head.begin(), head.end(), entry.begin());
    return entry;
}
