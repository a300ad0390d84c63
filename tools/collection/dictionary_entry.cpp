#include "tools/collection/dictionary_entry.h"

#include "common/little_endian.h"

namespace {

constexpr size_t kPinyinField = 4;
constexpr size_t kZhuyinField = 36;
constexpr size_t kPacketField = 68;

bool Fits(const std::vector<std::u16string>& readings)
{
    if (readings.size() > kDictionaryReadingSlots)
        return false;
    for (const std::u16string& reading : readings)
        if (reading.empty() || reading.size() > kMaxReadingUnits)
            return false;
    return true;
}

void Put(std::vector<uint8_t>& entry, size_t field, uint32_t value)
{
    StoreLe32(entry.data() + field, value);
}

// Appends the readings and writes their offset and length pairs from `field`.
void AppendReadings(std::vector<uint8_t>& entry, size_t field, const std::vector<std::u16string>& readings)
{
    for (const std::u16string& reading : readings) {
        Put(entry, field, static_cast<uint32_t>(entry.size()));
        Put(entry, field + 4, static_cast<uint32_t>(reading.size()));
        for (char16_t unit : reading) {
            entry.push_back(static_cast<uint8_t>(unit));
            entry.push_back(static_cast<uint8_t>(unit >> 8));
        }
        field += 8;
    }
}

} // namespace

std::optional<std::vector<uint8_t>> DictionaryEntryBytes(char16_t character, const DictionaryReadings& readings,
                                                         std::span<const uint8_t> packet)
{
    if (!Fits(readings.pinyin) || !Fits(readings.zhuyin))
        return std::nullopt;
    std::vector<uint8_t> entry(kDictionaryEntryHeaderBytes, 0);
    Put(entry, 0, character);
    AppendReadings(entry, kPinyinField, readings.pinyin);
    AppendReadings(entry, kZhuyinField, readings.zhuyin);
    entry.resize((entry.size() + 3) / 4 * 4, 0);
    if (!packet.empty()) {
        Put(entry, kPacketField, static_cast<uint32_t>(entry.size()));
        Put(entry, kPacketField + 4, static_cast<uint32_t>(packet.size()));
        entry.insert(entry.end(), packet.begin(), packet.end());
    }
    return entry;
}
