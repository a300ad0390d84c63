/*
 * Builds entries with DictionaryEntryBytes and reads them back through the raw header offsets, as
 * a receiver would, instead of using the header struct. The second test covers the limits on the
 * number and length of readings.
 */
#include "tools/collection/dictionary_entry.h"

#include "common/little_endian.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Reads a signed 32-bit header field at a byte offset.
int32_t Field(const Bytes& entry, size_t offset)
{
    return static_cast<int32_t>(LoadLe32(entry.data() + offset));
}

// The reading of a pair of header fields, read back as a reader does.
std::u16string Reading(const Bytes& entry, size_t field)
{
    int32_t offset = Field(entry, field);
    int32_t length = Field(entry, field + 4);
    std::u16string text;
    // The length counts UTF-16 units while the offset counts bytes, hence the step of 2.
    for (int32_t i = 0; i < length; ++i)
        text += static_cast<char16_t>(LoadLe16(entry.data() + offset + 2 * i));
    return text;
}

TEST(DictionaryEntry, HeaderPointsAtEveryReadingAndThePacket)
{
    struct Case {
        DictionaryReadings readings;
        size_t packetBytes;
    };
    // Covers full slots, one reading of each kind, and either kind missing, the last case without
    // a packet.
    for (const Case& c : std::vector<Case> {
             { { { u"yue4", u"le4", u"yao4", u"luo4" }, { u"ㄩㄝˋ", u"ㄌㄜˋ", u"ㄧㄠˋ", u"ㄌㄨㄛˋ" } }, 13 },
             { { { u"tian1" }, { u"ㄊㄧㄢ" } }, 8 },
             { { { u"ren2" }, {} }, 1 },
             { { {}, { u"ㄖㄣˊ" } }, 0 } }) {
        Bytes packet(c.packetBytes);
        // Distinct byte values reveal a packet that is shifted or cut.
        for (size_t i = 0; i < packet.size(); ++i)
            packet[i] = static_cast<uint8_t>(0xA0 + i);
        std::optional<Bytes> entry = DictionaryEntryBytes(u'樂', c.readings, packet);
        ASSERT_TRUE(entry);
        ASSERT_GE(entry->size(), kDictionaryEntryHeaderBytes);
        EXPECT_EQ(Field(*entry, 0), u'樂');
        for (size_t slot = 0; slot < kDictionaryReadings; ++slot) {
            // Each slot is an offset and a length of 4 bytes each. Pinyin slots start at byte 4
            // and zhuyin slots at 36, so slot 2 lies at 20 and 52.
            for (auto [field, readings] : { std::pair { 4 + 8 * slot, &c.readings.pinyin },
                                            std::pair { 36 + 8 * slot, &c.readings.zhuyin } }) {
                if (slot < readings->size()) {
                    EXPECT_EQ(Reading(*entry, field), (*readings)[slot]) << "field " << field;
                } else {
                    EXPECT_EQ(Field(*entry, field + 4), 0) << "an absent reading at " << field;
                }
            }
        }
        // The packet's offset and length are the last two words of the 76-byte header.
        int32_t offset = Field(*entry, 68);
        int32_t length = Field(*entry, 72);
        EXPECT_EQ(length, static_cast<int32_t>(c.packetBytes));
        if (c.packetBytes > 0) {
            EXPECT_EQ(offset % 4, 0);
            // Nothing may follow the packet. In the first case 28 units take 56 bytes, so it
            // starts at 132 and ends at 145.
            EXPECT_EQ(static_cast<size_t>(offset + length), entry->size());
            EXPECT_EQ(Bytes(entry->begin() + offset, entry->end()), packet);
        }
    }
}

TEST(DictionaryEntry, RefusesReadingsThatDoNotFitTheHeader)
{
    // One unit over the limit; the final check shows that exactly kMaxReadingUnits is still
    // accepted.
    std::u16string tooLong(kMaxReadingUnits + 1, u'a');
    for (const DictionaryReadings& readings : std::vector<DictionaryReadings> {
             { { u"a1", u"b2", u"c3", u"d4", u"e5" }, {} },
             { {}, { u"ㄅ", u"ㄆ", u"ㄇ", u"ㄈ", u"ㄉ" } },
             { { u"" }, {} },
             { { tooLong }, {} } })
        EXPECT_FALSE(DictionaryEntryBytes(u'天', readings, {}));
    EXPECT_TRUE(DictionaryEntryBytes(u'天', { { std::u16string(kMaxReadingUnits, u'a') }, {} }, {}));
}

} // namespace
