/*
 * Pins the byte forms of note records by comparing them with bytes written out by hand, then reads
 * them back. Round trips alone would miss a change made alike in writer and reader, so the literal
 * arrays are what fixes the format. The later tests go to the edges: lengths that are not whole
 * items, the longest title, and child lists whose offsets or data have been altered.
 */
#include "notes/datum_records.h"
#include "notes/note_kinds.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DatumRecordsTest, NewRecordsAreEmpty)
{
    DatumItemList items;
    EXPECT_EQ(items.count(), 0);
    EXPECT_EQ(items.byteSize(), 0);
    EXPECT_TRUE(items.items.empty());

    DatumChildList children;
    EXPECT_EQ(children.count(), 0);
    EXPECT_EQ(children.offsetBytes(), 0);
    EXPECT_EQ(children.dataBytes(), 0);

    DatumRecord record;
    EXPECT_EQ(record.Type, 0);
    EXPECT_EQ(record.ParentID, 0);
    EXPECT_EQ(record.PageID, 0);
    EXPECT_EQ(record.Position, 0);
    EXPECT_TRUE(record.time.empty());
    EXPECT_FALSE(record.title);
    EXPECT_FALSE(record.content);
}

TEST(DatumRecordsTest, ItemsTravelAsTwelveLittleEndianBytesEach)
{
    const DatumItem items[] = {
        { 7, PunctuationMarkType(5), 0x01020304 },
        { -1, static_cast<int32_t>(NoteKind::Bookmark), PagePointPosition(400, 600) },
    };
    std::vector<uint8_t> bytes = WriteDatumItems(items);
    // Type is 5 x 65536 + 3 = 327683, hence 3, 0, 5, 0. The page point has 400 (0x0190) in the low
    // half and 600 (0x0258) in the high half.
    const uint8_t expected[] = {
        7, 0, 0, 0, 3, 0, 5, 0, 4, 3, 2, 1,
        0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0x90, 0x01, 0x58, 0x02,
    };
    ASSERT_EQ(bytes, std::vector<uint8_t>(std::begin(expected), std::end(expected)));

    auto list = ReadDatumItems(bytes);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->byteSize(), 24);
    EXPECT_EQ(list->items[0].Type, 327683);
    EXPECT_EQ(list->items[1].DatumID, -1);
    EXPECT_EQ(list->items[1].Position, PagePointPosition(400, 600));
}

TEST(DatumRecordsTest, ItemBytesMustBeWholeItems)
{
    std::vector<uint8_t> bytes(24, 0);
    // Lengths next to the whole sizes 0, 12 and 24, where a wrong rounding would show.
    for (size_t size : { 1u, 11u, 13u, 23u })
        EXPECT_FALSE(ReadDatumItems(std::span(bytes).first(size))) << size;
    // No bytes is a valid page without notes, so a list must come back and not an empty optional.
    auto empty = ReadDatumItems({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count(), 0);
    EXPECT_EQ(empty->byteSize(), 0);
}

TEST(DatumRecordsTest, TextColumnsHoldUnitsAndATerminator)
{
    std::vector<uint8_t> stored = TextToStoredBytes(u"書A");
    // The first character is U+66F8, so its low byte F8 leads; the last two bytes are the
    // terminator.
    const uint8_t expected[] = { 0xF8, 0x66, 0x41, 0x00, 0x00, 0x00 };
    EXPECT_EQ(stored, std::vector<uint8_t>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(TextFromStoredBytes(stored), u"書A");
    EXPECT_EQ(TextToStoredBytes(u"").size(), 2u);

    // Reading stops at the first NUL unit or the end; a lone last byte is dropped.
    const uint8_t unterminated[] = { 0x41, 0x00, 0x42 };
    EXPECT_EQ(TextFromStoredBytes(unterminated), u"A");
    const uint8_t early[] = { 0x41, 0x00, 0x00, 0x00, 0x42, 0x00 };
    EXPECT_EQ(TextFromStoredBytes(early), u"A");

    EXPECT_EQ(StoredTextBytes(std::u16string(u"書A")), 6u);
    EXPECT_EQ(StoredTextBytes(std::u16string()), 2u);
    EXPECT_EQ(StoredTextBytes(std::nullopt), 1u);
}

TEST(DatumRecordsTest, ChildEntriesFollowEachOtherWithoutPadding)
{
    DatumChildList list;
    std::vector<uint8_t> title = TextToStoredBytes(u"史部");
    ASSERT_TRUE(AppendDatumChild(list, 12, static_cast<int32_t>(NoteKind::Category), title));
    std::vector<uint8_t> odd = { 0x41, 0x00, 0x42 }; // kept exactly as stored
    ASSERT_TRUE(AppendDatumChild(list, 13, PunctuationMarkType(9), odd));

    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.offsetBytes(), 8);
    EXPECT_EQ(list.dataBytes(), 8 + 6 + 8 + 3);
    // The second entry starts right after 8 bytes of head and 6 of title. The odd title follows
    // it, so an entry after that would start at 25, off any alignment.
    EXPECT_EQ(list.offsets, (std::vector<int32_t> { 0, 14 }));
    const uint8_t head[] = { 12, 0, 0, 0, 1, 0, 6, 0 };
    EXPECT_EQ(std::memcmp(list.data.data(), head, sizeof head), 0);
    const uint8_t secondHead[] = { 13, 0, 0, 0, 3, 0, 3, 0 }; // only the kind of the Type
    EXPECT_EQ(std::memcmp(list.data.data() + 14, secondHead, sizeof secondHead), 0);

    auto first = ReadDatumChild(list, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->DatumID, 12);
    EXPECT_EQ(first->kind, 1);
    EXPECT_EQ(first->title, u"史部");
    auto second = ReadDatumChild(list, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, 3);
    // The lone byte 0x42 was kept in the list but is no unit when read.
    EXPECT_EQ(second->title, u"A");
}

TEST(DatumRecordsTest, ChildTitleLimitIsSixteenBits)
{
    DatumChildList list;
    std::vector<uint8_t> longest(kMaxChildTitleBytes, 0x41);
    ASSERT_TRUE(AppendDatumChild(list, 1, 2, longest));
    auto child = ReadDatumChild(list, 0);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->kind, 2);
    // 65535 bytes without a terminator hold 32767 units of 0x4141, and the last byte is dropped.
    EXPECT_EQ(child->title.size(), kMaxChildTitleBytes / 2);

    std::vector<uint8_t> tooLong(kMaxChildTitleBytes + 1, 0x41);
    EXPECT_FALSE(AppendDatumChild(list, 2, 2, tooLong));
    // The refused title must leave both the offsets and the data as they were.
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.dataBytes(), static_cast<int32_t>(8 + kMaxChildTitleBytes));
}

TEST(DatumRecordsTest, ChildEntriesOutsideTheListAreRefused)
{
    DatumChildList good;
    // Three units and a terminator make 8 bytes, so the whole entry takes 16; the cases below are
    // measured against that size.
    ASSERT_TRUE(AppendDatumChild(good, 5, 2, TextToStoredBytes(u"abc")));

    struct Case {
        const char* what;
        std::vector<int32_t> offsets;
        size_t dataBytes;
        int32_t index;
    };
    // Each case breaks one check. With 7 bytes the head is one short, with 15 the title has 7 of
    // its 8 bytes, and from offset 10 only 6 bytes remain for a head of 8.
    const Case cases[] = {
        { "index below 0", { 0 }, 16, -1 },
        { "index past count", { 0 }, 16, 1 },
        { "negative offset", { -1 }, 16, 0 },
        { "offset past data", { 17 }, 16, 0 },
        { "head cut short", { 0 }, 7, 0 },
        { "title cut short", { 0 }, 15, 0 },
        { "offset into the middle", { 10 }, 16, 0 },
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one case's damage does not reach the next.
        DatumChildList list = good;
        list.offsets = c.offsets;
        list.data.resize(c.dataBytes);
        EXPECT_FALSE(ReadDatumChild(list, c.index)) << c.what;
    }
    // The unaltered list still reads, which shows that the refusals come from the alterations.
    EXPECT_TRUE(ReadDatumChild(good, 0));
}

} // namespace
