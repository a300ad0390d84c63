/*
 * Turns note records into little-endian byte blocks and back, apart from the database. Writers
 * append field by field to a growing vector, while readers check a length or offset before they
 * load from it and give nothing when the check fails. Child entries hold their title in stored
 * form, so a title goes through TextToStoredBytes before AppendDatumChild and comes back as text
 * only in ReadDatumChild.
 */
#include "notes/datum_records.h"

#include "common/little_endian.h"

#include <limits>

namespace {

void PutUint32(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[4];
    StoreLe32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

// The caller has checked that four bytes lie at `at`.
uint32_t GetUint32(std::span<const uint8_t> bytes, size_t at)
{
    return LoadLe32(bytes.data() + at);
}

// Four bytes of DatumID and four of the word that joins title length and kind.
constexpr size_t kChildHeadBytes = 8;

} // namespace

std::vector<uint8_t> WriteDatumItems(std::span<const DatumItem> items)
{
    std::vector<uint8_t> out;
    out.reserve(items.size() * kDatumItemBytes);
    for (const DatumItem& item : items) {
        PutUint32(out, static_cast<uint32_t>(item.DatumID));
        PutUint32(out, static_cast<uint32_t>(item.Type));
        PutUint32(out, static_cast<uint32_t>(item.Position));
    }
    return out;
}

std::optional<DatumItemList> ReadDatumItems(std::span<const uint8_t> bytes)
{
    // The second test keeps count() and byteSize() within int32: at most 178956970 items, since
    // 2147483647 / 12 is 178956970 with a rest.
    if (bytes.size() % kDatumItemBytes != 0
        || bytes.size() / kDatumItemBytes > static_cast<size_t>(std::numeric_limits<int32_t>::max() / kDatumItemBytes))
        return std::nullopt;
    DatumItemList list;
    list.items.reserve(bytes.size() / kDatumItemBytes);
    for (size_t at = 0; at < bytes.size(); at += kDatumItemBytes) {
        list.items.push_back({
            static_cast<int32_t>(GetUint32(bytes, at)),
            static_cast<int32_t>(GetUint32(bytes, at + 4)),
            static_cast<int32_t>(GetUint32(bytes, at + 8)),
        });
    }
    return list;
}

bool AppendDatumChild(DatumChildList& list, int32_t datumId, int32_t type, std::span<const uint8_t> storedTitle)
{
    if (storedTitle.size() > kMaxChildTitleBytes)
        return false;
    size_t offset = list.data.size();
    // The offset is subtracted from the limit instead of added to the size, so the sum cannot
    // wrap. Both refusals come before the first push_back, which keeps offsets and data in step.
    if (kChildHeadBytes + storedTitle.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - offset)
        return false;
    list.offsets.push_back(static_cast<int32_t>(offset));
    PutUint32(list.data, static_cast<uint32_t>(datumId));
    // A 6-byte title with Type 327683 (0x00050003) gives 0x00060003: the upper half of Type is
    // dropped to make room for the length.
    PutUint32(list.data, static_cast<uint32_t>(storedTitle.size()) << 16 | (static_cast<uint32_t>(type) & 0xFFFF));
    list.data.insert(list.data.end(), storedTitle.begin(), storedTitle.end());
    return true;
}

std::optional<DatumChild> ReadDatumChild(const DatumChildList& list, int32_t index)
{
    if (index < 0 || index >= list.count())
        return std::nullopt;
    int32_t offset = list.offsets[static_cast<size_t>(index)];
    std::span<const uint8_t> data(list.data);
    if (offset < 0 || static_cast<size_t>(offset) > data.size())
        return std::nullopt;
    size_t at = static_cast<size_t>(offset);
    // The offset is known to be at most data.size() here, so the unsigned subtraction cannot wrap.
    // An offset equal to the size leaves 0 bytes and is refused.
    if (data.size() - at < kChildHeadBytes)
        return std::nullopt;
    uint32_t word = GetUint32(data, at + 4);
    size_t titleBytes = word >> 16;
    // The length comes from the data itself, so it is held against what remains after the head
    // before subspan uses it.
    if (data.size() - at - kChildHeadBytes < titleBytes)
        return std::nullopt;
    DatumChild child;
    child.DatumID = static_cast<int32_t>(GetUint32(data, at));
    child.kind = static_cast<int32_t>(word & 0xFFFF);
    child.title = TextFromStoredBytes(data.subspan(at + kChildHeadBytes, titleBytes));
    return child;
}

std::vector<uint8_t> TextToStoredBytes(std::u16string_view text)
{
    std::vector<uint8_t> out;
    out.reserve(2 * (text.size() + 1));
    for (char16_t unit : text) {
        // Low byte first whatever the machine's own order: 0x66F8 becomes F8 66.
        out.push_back(static_cast<uint8_t>(unit));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::u16string TextFromStoredBytes(std::span<const uint8_t> bytes)
{
    std::u16string text;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2) {
        char16_t unit = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

uint32_t StoredTextBytes(const std::optional<std::u16string>& text)
{
    // An empty text counts 2 and null counts 1, so the two stay apart.
    return text ? static_cast<uint32_t>(2 * (text->size() + 1)) : 1;
}
