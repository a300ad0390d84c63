// One bilevel TIFF image, uncompressed or Group 4 (ITU-T T.6), read from
// memory or a file into 1-bit rows. Page images, glyph pictures of page-text
// records and dictionary images all pass through it.
//
// The decoded rows are plain bytes: Height() rows, top-down, RowStride()
// bytes apart, most significant bit leftmost. Rows decoded from Group 4 data
// hold 1 for white and 0 for black; uncompressed rows keep the bit sense of
// the file (PhotometricInterpretation is not applied). Bits past the width
// in each row are 0 for Group 4 data.
#pragma once

#include "platform/gdi/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

// Why the last Parse or LoadFile failed.
enum class TiffFailure {
    None,
    Unreadable,       // the file cannot be opened or read, or is too large
    BadByteOrder,     // the first two bytes are neither "II" nor "MM", or there is no header
    BadDirectory,     // the directory or its entries lie outside the bytes
    SeveralImages,    // a second directory follows the first
    Unsupported,      // BitsPerSample is not 1 or Compression is neither 1 nor 4
    BadSize,          // width or height is 0 or above kMaxTiffSide
    NoMemory,         // the bits could not be allocated
    BadStripOffsets,  // StripOffsets missing, of the wrong type, too few or outside the bytes
    BadRowsPerStrip,  // RowsPerStrip is 0
    ShortStrip,       // uncompressed rows run past the end of the bytes
};

// The largest width and height accepted. A page scan of 2600 x 3600 pixels
// is well inside; 16384 pixels is 1.4 m at 300 dpi. It bounds the bits of
// one image at 2048 x 16384 = 32 MiB and keeps every size in 32 bits.
inline constexpr int kMaxTiffSide = 16384;

// The largest file LoadFile reads: twice the largest uncompressed image.
inline constexpr std::uintmax_t kMaxTiffFileBytes = 64u << 20;

// The fields of the image file directory that the reader keeps.
struct TiffTags {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerSample = 0; // the value when the entry's count is below 2, else the count
    uint32_t compression = 0;
    uint32_t photometric = 0;   // kept, not applied
    uint32_t fillOrder = 1;
    uint16_t stripOffsetsType = 0;
    uint32_t stripOffsetsCount = 0;
    uint32_t stripOffsetsValue = 0; // the offset itself, or the offset of the table
    uint32_t samplesPerPixel = 0;   // kept, not checked
    bool hasRowsPerStrip = false;
    uint32_t rowsPerStrip = 0;
    uint32_t stripByteCountsValue = 0; // kept, not used
    uint32_t t6Options = 0;            // kept, not used
};

// The description of the bits a device bitmap is made from: the image
// padded to RowStride() x 8 pixels, one plane of one bit per pixel.
struct TiffBitmapInfo {
    int32_t type = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthBytes = 0;
    uint16_t planes = 0;
    uint16_t bitsPixel = 0;
    const uint8_t* bits = nullptr;
};

class CTiffImage {
public:
    CTiffImage() = default;
    virtual ~CTiffImage() = default;

    CTiffImage(CTiffImage&&) noexcept = default;
    CTiffImage& operator=(CTiffImage&&) noexcept = default;
    CTiffImage(const CTiffImage&) = delete;
    CTiffImage& operator=(const CTiffImage&) = delete;

    // Reads the TIFF in the buffer; the buffer is not kept. On failure no
    // image is held and Failure() tells why.
    bool Parse(const uint8_t* bytes, size_t count);

    // Undoes the page-image byte substitution in the buffer itself, then
    // parses it. The buffer holds the plain TIFF afterwards.
    bool ParseSubstituted(uint8_t* bytes, size_t count);

    // As ParseSubstituted, on a copy: the caller's bytes stay as they are,
    // so the same substituted data can be parsed again.
    bool ParseSubstitutedCopy(const uint8_t* bytes, size_t count);

    // Reads the whole file (at most kMaxTiffFileBytes) and parses it.
    bool LoadFile(const std::filesystem::path& path);

    void GetBitmapInfo(TiffBitmapInfo& info) const;

    // A 1-bit device bitmap of RowStride() x 8 by Height() pixels made from
    // the bits (1 = white for Group 4 images). Reports the image's own width
    // (not the padded one) and height, then releases the bits, as the image
    // is no longer needed once it is a bitmap. A null bitmap when no image
    // is held.
    plat::Bitmap CreateBitmap(int* width, int* height);

    // Frees the bits; the object is empty again.
    void Release();

    bool HasImage() const { return m_bits != nullptr; }
    TiffFailure Failure() const { return m_failure; }
    const TiffTags& Tags() const { return m_tags; }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int RowBytes() const { return m_rowBytes; }
    int RowStride() const { return m_rowStride; }
    int Rows() const { return m_rows; }
    // Bytes reserved for the bits: RowStride() x Height() rounded up to the
    // next multiple of 64 KiB strictly above it.
    size_t ReservedBytes() const { return m_reserved; }

    const uint8_t* Bits() const { return m_bits.get(); }
    const uint8_t* Row(int y) const { return m_bits.get() + static_cast<size_t>(y) * static_cast<size_t>(m_rowStride); }
    // The bit of pixel (x, y), 0 or 1; x and y must lie inside the image.
    int Bit(int x, int y) const { return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1; }

private:
    TiffFailure ParseImage(const uint8_t* bytes, size_t count);
    bool ReadDirectory(const uint8_t* bytes, size_t count, bool bigEndian, TiffFailure& failure);
    TiffFailure ReadStrips(const uint8_t* bytes, size_t count, bool bigEndian);

    TiffTags m_tags;
    size_t m_stripOffsetsField = 0; // where the StripOffsets entry's value field lies
    TiffFailure m_failure = TiffFailure::None;
    int m_width = 0;
    int m_rowBytes = 0;
    int m_height = 0;
    int m_rowStride = 0;
    int m_rows = 0;
    size_t m_reserved = 0;
    std::unique_ptr<uint8_t[]> m_bits;
};
