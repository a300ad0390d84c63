// The records in which notes pass between the notes table, the search
// session, the page record, the page view and the notes dialogs, and the
// byte forms in which they leave memory.
//
// Text columns (Title, Content) are stored as UTF-16 little-endian with a
// terminating NUL unit: 2 x (units + 1) bytes. A column that holds null has
// no text; where a byte count travels for it, the count is 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// One note or mark of a page. Its in-memory layout is three int32 fields in
// this order: the page view reads arrays of them straight from the page
// record.
struct DatumItem {
    int32_t DatumID = 0;
    int32_t Type = 0;     // the whole Type column value
    int32_t Position = 0; // the Position column value
};
static_assert(sizeof(DatumItem) == 12 && std::is_standard_layout_v<DatumItem>);

// Bytes of one DatumItem in its byte form.
inline constexpr size_t kDatumItemBytes = 12;

// The notes of one page. A page without notes has no items.
struct DatumItemList {
    std::vector<DatumItem> items;

    int32_t count() const { return static_cast<int32_t>(items.size()); }
    int32_t byteSize() const { return static_cast<int32_t>(items.size() * kDatumItemBytes); }
};

// Items one after another, each DatumID, Type, Position as int32
// little-endian.
std::vector<uint8_t> WriteDatumItems(std::span<const DatumItem> items);

// Reads that byte form back; a length that is not a whole number of items
// gives nothing.
std::optional<DatumItemList> ReadDatumItems(std::span<const uint8_t> bytes);

// The children of one category: a data block of entries one after another
// without padding, and the byte offset of each entry in it, in order. Each
// entry is int32 DatumID, uint32 (titleBytes << 16) | (Type & 0xFFFF), then
// titleBytes bytes of the title exactly as stored; all little-endian.
struct DatumChildList {
    std::vector<int32_t> offsets;
    std::vector<uint8_t> data;

    int32_t count() const { return static_cast<int32_t>(offsets.size()); }
    int32_t offsetBytes() const { return static_cast<int32_t>(offsets.size() * 4); }
    int32_t dataBytes() const { return static_cast<int32_t>(data.size()); }
};

// Largest title an entry can carry: its byte count has 16 bits.
inline constexpr size_t kMaxChildTitleBytes = 0xFFFF;

// Appends one entry; false (and nothing appended) when the title is longer
// than kMaxChildTitleBytes or the data block would pass 2 GiB.
bool AppendDatumChild(DatumChildList& list, int32_t datumId, int32_t type, std::span<const uint8_t> storedTitle);

struct DatumChild {
    int32_t DatumID = 0;
    int32_t kind = 0;      // Type & 0xFFFF
    std::u16string title;  // the stored title up to its terminator
};

// Entry `index` of the list; nothing when the index, its offset or the entry
// does not lie inside the list.
std::optional<DatumChild> ReadDatumChild(const DatumChildList& list, int32_t index);

// One note read or written whole. Every field is zero or empty when built.
struct DatumRecord {
    int32_t Type = 0;
    int32_t ParentID = 0; // filled when adding, left 0 when reading
    int32_t PageID = 0;
    int32_t Position = 0;
    std::string time;                      // ModifyTime text, without its terminator
    std::optional<std::u16string> title;   // none: the column holds null
    std::optional<std::u16string> content; // none: stored without text
};

// The argument of the two update operations. Content is none when no content
// is given (a byte count of 0 or 1 where the count travels).
struct DatumText {
    std::u16string title;
    std::optional<std::u16string> content;
};

// Stored form of a text column: the units little-endian and a NUL unit.
std::vector<uint8_t> TextToStoredBytes(std::u16string_view text);

// Text of a stored column: the units up to the first NUL unit or the end; a
// lone last byte is no unit and is dropped.
std::u16string TextFromStoredBytes(std::span<const uint8_t> bytes);

// Byte count of a text column as it travels: 2 x (units + 1), or 1 for null.
uint32_t StoredTextBytes(const std::optional<std::u16string>& text);
