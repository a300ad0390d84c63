/*
 * Converts the head of a dictionary entry between its record and its little-endian bytes, and cuts
 * readings and the image packet out of the entry. Offsets and lengths come from the entry's own
 * data, so they are checked against its size before use. Callers take the header first, then pass
 * its parts back to the same entry.
 */
#include "search/reply_records.h"

#include "common/little_endian.h"

namespace {

// Whether `count` bytes from `offset` lie inside `size` bytes, in 64 bits so
// that no sum wraps.
bool Inside(int64_t offset, int64_t count, size_t size)
{
    return offset >= 0 && count >= 0 && offset + count <= static_cast<int64_t>(size);
}

} // namespace

std::array<uint8_t, kDictionaryEntryHeaderBytes> EncodeDictionaryEntryHeader(const DictionaryEntryHeader& header)
{
    std::array<uint8_t, kDictionaryEntryHeaderBytes> bytes {};
    uint8_t* at = bytes.data();
    auto put = [&at](int32_t value) {
        StoreLe32(at, static_cast<uint32_t>(value));
        at += 4;
    };
    put(header.unused);
    // The four pinyin pairs come before the four zhuyin pairs, and Header() reads in the same
    // order. The 1 + 16 + 2 words fill the 76 bytes exactly; put does not check the end, so
    // another field needs a larger array.
    for (const auto* readings : { &header.pinyin, &header.zhuyin })
        for (const DictionaryReading& reading : *readings) {
            put(reading.offset);
            put(reading.units);
        }
    put(header.packetOffset);
    put(header.packetBytes);
    return bytes;
}

std::optional<DictionaryEntryHeader> DictionaryEntry::Header() const
{
    if (data.size() < kDictionaryEntryHeaderBytes)
        return std::nullopt;
    const uint8_t* at = data.data();
    auto take = [&at] {
        int32_t value = static_cast<int32_t>(LoadLe32(at));
        at += 4;
        return value;
    };
    DictionaryEntryHeader header;
    header.unused = take();
    for (auto* readings : { &header.pinyin, &header.zhuyin })
        for (DictionaryReading& reading : *readings) {
            reading.offset = take();
            reading.units = take();
        }
    header.packetOffset = take();
    header.packetBytes = take();
    return header;
}

std::optional<std::u16string> DictionaryEntry::Reading(const DictionaryReading& reading) const
{
    // Tested before the offset, so an absent reading gives an empty text even when its offset is
    // out of range.
    if (reading.units < 1)
        return std::u16string();
    // Widened to 64 bits before doubling, because units above 0x3FFFFFFF would overflow an
    // int32_t.
    if (!Inside(reading.offset, int64_t { reading.units } * 2, data.size()))
        return std::nullopt;
    std::u16string text(static_cast<size_t>(reading.units), u'\0');
    const uint8_t* at = data.data() + reading.offset;
    for (char16_t& unit : text) {
        unit = static_cast<char16_t>(LoadLe16(at));
        at += 2;
    }
    return text;
}

std::optional<std::span<const uint8_t>> DictionaryEntry::ImagePacket(const DictionaryEntryHeader& header) const
{
    if (!Inside(header.packetOffset, header.packetBytes, data.size()))
        return std::nullopt;
    // The span points into data, so it is valid only while the entry lives and data is not
    // resized.
    return std::span<const uint8_t>(data).subspan(static_cast<size_t>(header.packetOffset),
        static_cast<size_t>(header.packetBytes));
}
