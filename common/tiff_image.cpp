/*
 * Turns a TIFF with one directory into zero-filled, padded rows of one bit per pixel. The loading
 * methods all lead to Parse, which drops the earlier image and lets ParseImage check the byte
 * order mark, collect the tags through ReadDirectory, set the geometry, allocate the rows and fill
 * them through ReadStrips. m_tags and m_stripOffsetsField carry what the directory said to the
 * strip reader, so ReadDirectory must run first. When a step reports a failure, Parse releases
 * whatever was set up, but the tags read so far stay available.
 */
#include "common/tiff_image.h"

#include "common/file_bytes.h"
#include "common/group4_decoder.h"
#include "common/page_image_substitution.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
constexpr size_t kHeaderBytes = 8;
constexpr size_t kEntryBytes = 12;
constexpr size_t kBitsGranule = 65536;

// Reads 16- and 32-bit numbers of the file in its byte order. Callers check
// the bounds first.
struct ByteOrder {
    bool big;

    uint16_t U16(const uint8_t* p) const
    {
        return big ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
    }

    uint32_t U32(const uint8_t* p) const
    {
        return big ? (uint32_t { p[0] } << 24 | uint32_t { p[1] } << 16 | uint32_t { p[2] } << 8 | p[3])
                   : (uint32_t { p[3] } << 24 | uint32_t { p[2] } << 16 | uint32_t { p[1] } << 8 | p[0]);
    }
};

// True when [offset, offset + length) lies within count bytes.
bool Inside(uint64_t offset, uint64_t length, size_t count)
{
    // Compares with the room left instead of adding offset and length, so no sum can wrap. The
    // first test must come first, as it keeps count - offset from going below zero. With offset
    // 98, length 4 and count 100, 4 <= 2 is false.
    return offset <= count && length <= count - offset;
}

} // namespace

bool CTiffImage::Parse(const uint8_t* bytes, size_t count)
{
    Release();
    // Without this reset, an entry absent from the new file would keep the value of the previous
    // one. m_stripOffsetsField needs no reset: a file without StripOffsets leaves the type 0, and
    // ReadStrips refuses that before using the field.
    m_tags = TiffTags {};
    m_failure = ParseImage(bytes, count);
    if (m_failure != TiffFailure::None) {
        Release();
        return false;
    }
    return true;
}

bool CTiffImage::ParseSubstituted(uint8_t* bytes, size_t count)
{
    UndoPageImageSubstitution(bytes, count);
    return Parse(bytes, count);
}

bool CTiffImage::ParseSubstitutedCopy(const uint8_t* bytes, size_t count)
{
    // The plain copy may die with this call, because the pixels are copied or decoded into m_bits
    // and no pointer into the source remains.
    std::vector<uint8_t> plain = UndoPageImageSubstitutionCopy(bytes, count);
    return Parse(plain.data(), plain.size());
}

bool CTiffImage::LoadFile(const std::filesystem::path& path)
{
    // A failed read returns before Parse is reached, so the earlier image has to be dropped here.
    Release();
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, kMaxTiffFileBytes, bytes)) {
        m_failure = TiffFailure::Unreadable;
        return false;
    }
    return Parse(bytes.data(), bytes.size());
}

void CTiffImage::GetBitmapInfo(TiffBitmapInfo& info) const
{
    info.type = 0;
    // The padded width, not the picture's: 33 pixels take a stride of 8 bytes and are described as
    // 64. The bits are lent, and stay valid only until the image is released, parsed again or
    // turned into a bitmap.
    info.width = m_rowStride * 8;
    info.height = m_height;
    info.widthBytes = m_rowStride;
    info.planes = 1;
    info.bitsPixel = 1;
    info.bits = m_bits.get();
}

plat::Bitmap CTiffImage::CreateBitmap(int* width, int* height)
{
    // Leaves before the outputs are written, so the caller's variables keep their values when no
    // image is held.
    if (!HasImage())
        return {};
    plat::Bitmap bitmap = plat::CreateBitmap(m_rowStride * 8, m_height, 1, 1, m_bits.get());
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
    // Must follow the two assignments above, since it sets m_width and m_height to 0.
    Release();
    return bitmap;
}

void CTiffImage::Release()
{
    m_bits.reset();
    m_reserved = 0;
    m_width = m_rowBytes = m_height = m_rowStride = m_rows = 0;
}

TiffFailure CTiffImage::ParseImage(const uint8_t* bytes, size_t count)
{
    // Eight bytes cover the mark and the directory offset at byte 4, which ReadDirectory reads
    // without a check of its own.
    if (!bytes || count < kHeaderBytes)
        return TiffFailure::BadByteOrder;
    bool big;
    if (bytes[0] == 'I' && bytes[1] == 'I')
        big = false;
    else if (bytes[0] == 'M' && bytes[1] == 'M')
        big = true;
    else
        return TiffFailure::BadByteOrder;

    TiffFailure failure = TiffFailure::None;
    if (!ReadDirectory(bytes, count, big, failure))
        return failure;

    // A missing entry leaves its tag 0, so files that lack BitsPerSample or Compression are
    // refused here too.
    if (m_tags.bitsPerSample != 1 || (m_tags.compression != 1 && m_tags.compression != 4))
        return TiffFailure::Unsupported;
    // Has to precede the casts to int and the size product below, which rely on both sides being
    // within 1 to kMaxTiffSide.
    if (m_tags.width == 0 || m_tags.width > kMaxTiffSide || m_tags.height == 0 || m_tags.height > kMaxTiffSide)
        return TiffFailure::BadSize;

    m_width = static_cast<int>(m_tags.width);
    m_height = static_cast<int>(m_tags.height);
    m_rows = m_height;
    // Whole bytes first, then a multiple of four: a width of 33 gives (33 + 7) / 8 = 5 bytes and a
    // stride of (5 + 3) / 4 * 4 = 8.
    m_rowBytes = (m_width + 7) / 8;
    m_rowStride = (m_rowBytes + 3) / 4 * 4;
    size_t used = static_cast<size_t>(m_rowStride) * static_cast<size_t>(m_height);
    m_reserved = (used / kBitsGranule + 1) * kBitsGranule;
    // The trailing parentheses zero the array. Row padding and rows that a broken Group 4 strip
    // never reaches depend on it to read as 0.
    m_bits.reset(new (std::nothrow) uint8_t[m_reserved]());
    if (!m_bits)
        return TiffFailure::NoMemory;

    return ReadStrips(bytes, count, big);
}

bool CTiffImage::ReadDirectory(const uint8_t* bytes, size_t count, bool bigEndian, TiffFailure& failure)
{
    ByteOrder order { bigEndian };
    // Set in advance, so that the bounds checks only need to return false; it is cleared once all
    // entries are read.
    failure = TiffFailure::BadDirectory;
    uint32_t directory = order.U32(bytes + 4);
    if (!Inside(directory, 2, count))
        return false;
    uint16_t entries = order.U16(bytes + directory);
    uint64_t entriesAt = uint64_t { directory } + 2;
    // The 4 extra bytes are the next-directory offset. Even 65535 entries need only 786424 bytes,
    // which 64-bit arithmetic holds easily. This one check covers every entry read in the loop.
    if (!Inside(entriesAt, uint64_t { entries } * kEntryBytes + 4, count))
        return false;
    if (order.U32(bytes + entriesAt + uint64_t { entries } * kEntryBytes) != 0) {
        failure = TiffFailure::SeveralImages;
        return false;
    }

    for (uint16_t e = 0; e < entries; ++e) {
        const uint8_t* entry = bytes + entriesAt + e * kEntryBytes;
        uint16_t tag = order.U16(entry);
        uint16_t type = order.U16(entry + 2);
        uint32_t valueCount = order.U32(entry + 4);
        // A SHORT value stands in the first two bytes of the value field.
        uint32_t value = type == kTypeShort ? order.U16(entry + 8) : order.U32(entry + 8);
        // Entries may come in any order; if a tag occurs twice, the later entry replaces the
        // earlier one.
        switch (tag) {
        case 256: m_tags.width = value; break;
        case 257: m_tags.height = value; break;
        // Several samples have their depths listed elsewhere, so the count itself is stored: a
        // count of 3 then fails the test for 1 in ParseImage.
        case 258: m_tags.bitsPerSample = valueCount < 2 ? value : valueCount; break;
        case 259: m_tags.compression = value; break;
        case 262: m_tags.photometric = value; break;
        case 266: m_tags.fillOrder = value; break;
        case 273:
            m_tags.stripOffsetsType = type;
            m_tags.stripOffsetsCount = valueCount;
            // Taken as four bytes even for SHORT, because the field may hold the offset of a
            // table. Where the field lies is kept as well, for offsets that stand in the entry
            // itself.
            m_tags.stripOffsetsValue = order.U32(entry + 8);
            m_stripOffsetsField = static_cast<size_t>(entry + 8 - bytes);
            break;
        case 277: m_tags.samplesPerPixel = value; break;
        case 278:
            m_tags.hasRowsPerStrip = true;
            m_tags.rowsPerStrip = value;
            break;
        case 279: m_tags.stripByteCountsValue = value; break;
        case 293: m_tags.t6Options = value; break;
        default: break;
        }
    }
    failure = TiffFailure::None;
    return true;
}

TiffFailure CTiffImage::ReadStrips(const uint8_t* bytes, size_t count, bool bigEndian)
{
    ByteOrder order { bigEndian };
    const uint16_t type = m_tags.stripOffsetsType;
    if (type != kTypeShort && type != kTypeLong)
        return TiffFailure::BadStripOffsets;

    uint32_t rowsPerStrip = m_tags.hasRowsPerStrip ? m_tags.rowsPerStrip : m_tags.height;
    if (rowsPerStrip == 0)
        return TiffFailure::BadRowsPerStrip;
    // Also keeps the rounding sum below from wrapping when the file says 0xFFFFFFFF. For a height
    // of 23 and 7 rows per strip it gives (23 + 6) / 7 = 4 strips.
    if (rowsPerStrip > m_tags.height)
        rowsPerStrip = m_tags.height;
    const uint32_t strips = (m_tags.height + rowsPerStrip - 1) / rowsPerStrip;
    if (m_tags.stripOffsetsCount < strips)
        return TiffFailure::BadStripOffsets;

    // The offsets stand in the entry's value field when they fit in its four
    // bytes, otherwise in a table at the offset it holds (TIFF 6.0).
    const size_t size = type == kTypeShort ? 2 : 4;
    const uint8_t* table;
    // The count stated in the file decides, not the number of strips needed: two SHORT offsets
    // fill the field exactly, three need a table. Only the entries that are used must lie within
    // the bytes.
    if (uint64_t { m_tags.stripOffsetsCount } * size <= 4) {
        table = bytes + m_stripOffsetsField;
    } else {
        if (!Inside(m_tags.stripOffsetsValue, uint64_t { strips } * size, count))
            return TiffFailure::BadStripOffsets;
        table = bytes + m_tags.stripOffsetsValue;
    }

    const size_t stride = static_cast<size_t>(m_rowStride);
    const size_t rowBytes = static_cast<size_t>(m_rowBytes);
    for (uint32_t j = 0; j < strips; ++j) {
        const uint32_t offset = size == 2 ? order.U16(table + 2 * j) : order.U32(table + 4 * j);
        const uint32_t firstRow = j * rowsPerStrip;
        // The last strip may be shorter: with 23 rows in strips of 7, strip 3 starts at row 21 and
        // has 2 rows.
        const uint32_t rows = std::min(rowsPerStrip, m_tags.height - firstRow);
        uint8_t* out = m_bits.get() + firstRow * stride;
        if (m_tags.compression == 1) {
            if (!Inside(offset, uint64_t { rows } * rowBytes, count))
                return TiffFailure::ShortStrip;
            for (uint32_t r = 0; r < rows; ++r)
                std::memcpy(out + r * stride, bytes + offset + r * rowBytes, rowBytes);
        } else {
            if (offset >= count)
                return TiffFailure::BadStripOffsets;
            // The strip is given everything up to the end of the bytes, as StripByteCounts is not
            // consulted; the decoder stops by row count.
            Group4Strip strip { bytes + offset, count - offset, m_tags.fillOrder == 2 };
            // A strip that stops early ends the decoding: the rows decoded
            // so far stay, the rest of the image stays 0.
            if (DecodeGroup4Strip(strip, m_width, static_cast<int>(rows), out, stride) < static_cast<int>(rows))
                break;
        }
    }
    return TiffFailure::None;
}
