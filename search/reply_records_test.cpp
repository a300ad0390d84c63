// The dictionary entry's header and the bounded reads of its readings and
// image packet.
#include "search/reply_records.h"

#include <gtest/gtest.h>

namespace {

// Fills the entry up to totalBytes with the low byte of each position, so byte 116 holds 116 and a
// read at a known offset can be checked by its value. A totalBytes no larger than the header adds
// no filler.
DictionaryEntry EntryWith(const DictionaryEntryHeader& header, size_t totalBytes)
{
    auto head = EncodeDictionaryEntryHeader(header);
    DictionaryEntry entry;
    entry.data.assign(head.begin(), head.end());
    while (entry.data.size() < totalBytes)
        entry.data.push_back(static_cast<uint8_t>(entry.data.size()));
    return entry;
}

TEST(DictionaryEntryTest, TheHeaderIsNineteenWordsInItsOrder)
{
    DictionaryEntryHeader header;
    header.unused = -1;
    for (int i = 0; i < kDictionaryReadings; ++i) {
        // Every offset and length gets a value of its own, so two swapped words would show. By the
        // checks below, pinyin[i] starts at byte 4 + 8 * i and zhuyin[i] at 36 + 8 * i.
        header.pinyin[i] = { 100 + i, 1 + i };
        header.zhuyin[i] = { 200 + i, 5 + i };
    }
    header.packetOffset = 300;
    header.packetBytes = 40;
    auto bytes = EncodeDictionaryEntryHeader(header);
    // pinyin 2 at offsets 12 and 16, the packet at 68 and 72.
    EXPECT_EQ(bytes[12], 101);
    EXPECT_EQ(bytes[16], 2);
    EXPECT_EQ(bytes[36], 200);
    // 300 is 0x012C, which goes out little-endian as 44 and then 1.
    EXPECT_EQ(bytes[68], 44);
    EXPECT_EQ(bytes[69], 1);
    EXPECT_EQ(bytes[72], 40);
    EXPECT_EQ(EntryWith(header, 76).Header(), header);

    DictionaryEntry shorter;
    // With 75 of the 76 bytes the header must be refused as a whole.
    shorter.data.assign(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(shorter.Header());
}

TEST(DictionaryEntryTest, ReadingsAndThePacketAreReadOnlyInsideTheEntry)
{
    DictionaryEntry entry = EntryWith({}, 120);
    // "xue" at 76.
    const char16_t text[] = u"xue";
    for (int i = 0; i < 3; ++i) {
        entry.data[76 + 2 * i] = static_cast<uint8_t>(text[i]);
        entry.data[77 + 2 * i] = 0;
    }
    struct Case {
        const char* name;
        DictionaryReading reading;
        std::optional<std::u16string> text;
    };
    // Offsets count bytes and lengths count UTF-16 units: { 116, 2 } takes bytes 116 to 119, the
    // last of 120, while { 116, 3 } would need 122. Doubling 0x7FFFFFFF and adding 76 in 32 bits
    // would wrap to 74, which looks as if it were inside.
    const Case cases[] = {
        { "inside", { 76, 3 }, u"xue" },
        { "absent", { 76, 0 }, u"" },
        { "a negative length is absent", { 9999, -3 }, u"" },
        { "ending at the end of the entry", { 116, 2 },
            std::u16string { char16_t(116 | 117 << 8), char16_t(118 | 119 << 8) } },
        { "one unit past the end", { 116, 3 }, std::nullopt },
        { "a negative offset", { -2, 1 }, std::nullopt },
        { "a length whose bytes wrap 32 bits", { 76, 0x7FFFFFFF }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entry.Reading(c.reading), c.text);
    }

    struct PacketCase {
        const char* name;
        int32_t offset;
        int32_t bytes;
        bool inside;
    };
    // 0x7FFFFFF0 + 0x20 is past the largest int32_t, so this case needs a bounds check that does
    // not add in 32 signed bits.
    const PacketCase packets[] = {
        { "the last bytes", 100, 20, true },
        { "empty at the end", 120, 0, true },
        { "one byte past the end", 100, 21, false },
        { "a negative size", 100, -1, false },
        { "an offset near the top", 0x7FFFFFF0, 0x20, false },
    };
    for (const PacketCase& c : packets) {
        SCOPED_TRACE(c.name);
        DictionaryEntryHeader header;
        header.packetOffset = c.offset;
        header.packetBytes = c.bytes;
        std::optional<std::span<const uint8_t>> packet = entry.ImagePacket(header);
        ASSERT_EQ(packet.has_value(), c.inside);
        if (packet) {
            EXPECT_EQ(packet->size(), static_cast<size_t>(c.bytes));
            // The packet is a view of the entry's own bytes, so it holds only as long as
            // entry.data is neither changed in size nor destroyed.
            EXPECT_EQ(packet->data(), entry.data.data() + c.offset);
        }
    }
}

} // namespace
