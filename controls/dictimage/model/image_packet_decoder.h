// The image packet of a dictionary entry: one or two bilevel TIFF images,
// each enciphered with CAST-128 in ECB mode under the dictionary packet key,
// turned into the complete BMP file image that the dictionary control shows.
//
// Packet (unsigned 32-bit little-endian lengths):
//   0          len1  byte length of the first TIFF before enciphering
//   4          the first part, len1 rounded up to a multiple of 8 (pad1)
//   4 + pad1   len2  (two-part packets only)
//   8 + pad1   the second part, pad2 bytes
// Anything after the last part is ignored.
//
// Two parts are planes of one four-grey picture, merged into a 4-bit BMP
// (bits at offset 118, rows bottom-up): a pixel's colour index is its bit of
// the first image plus twice its bit of the second, so 1 bits (white in
// Group 4 rows) in both give white (3), in neither black (0), in the first
// only dark grey (1), in the second only light grey (2). One part gives a
// 1-bit BMP (bits at offset 62) whose rows stay in the TIFF's top-down
// order, though the header declares a bottom-up image: the control uses
// them as a top-down device bitmap.
//
// The packet comes from the server: every length is checked against the
// packet's own length before anything is read, sizes are computed in 64
// bits, and a picture larger than kMaxPacketBmpBytes is refused.
#pragma once

#include "common/cast128.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

enum class PacketFailure {
    None,
    NullPacket,       // no packet was given
    Truncated,        // a length field or a part runs past the end of the packet
    OutOfOrder,       // a step was called before the one it needs succeeded
    NoMemory,
    BadFirstImage,    // the first part does not parse as a TIFF image (damaged, or the wrong key)
    BadSecondImage,
    PlaneSizesDiffer, // the two images differ in width or height
    TooLarge,         // the BMP would exceed kMaxPacketBmpBytes
};

// Far above any dictionary scan (a 4-bit picture of 8192 x 16384 pixels).
inline constexpr uint64_t kMaxPacketBmpBytes = 64u << 20;

inline constexpr uint32_t kFourGreyBitsOffset = 118; // 14 + 40 + 16 colours
inline constexpr uint32_t kMonochromeBitsOffset = 62; // 14 + 40 + 2 colours

// The total size of the BMP file image of a width x height picture with 4
// or 1 bits per pixel, as the decoder lays it out; nothing when a side is
// not positive or the total exceeds kMaxPacketBmpBytes.
std::optional<uint64_t> PacketBmpSize(int64_t width, int64_t height, int bitCount);

// One enciphered part as found by the split.
struct PacketPart {
    size_t lengthOffset = 0; // where its length field lies in the packet
    size_t dataOffset = 0;   // where its enciphered bytes start
    uint32_t length = 0;     // TIFF bytes before enciphering
    uint64_t paddedLength = 0;
};

class CImagePacketDecoder {
public:
    // Keyed with the dictionary packet key in force.
    CImagePacketDecoder();
    explicit CImagePacketDecoder(const std::array<uint8_t, 16>& key);
    virtual ~CImagePacketDecoder();

    CImagePacketDecoder(const CImagePacketDecoder&) = delete;
    CImagePacketDecoder& operator=(const CImagePacketDecoder&) = delete;

    // Two-part packets, in this order; each returns 1, or 0 with Failure()
    // telling why. The packet is read, never kept: it must stay valid from
    // Split to Decipher.
    int Split(const uint8_t* packet, size_t packetLength);
    int Decipher();
    int MergePlanes();

    // One-part packets, the same way.
    int SplitSingle(const uint8_t* packet, size_t packetLength);
    int DecipherSingle();
    int BuildMonochrome();

    PacketFailure Failure() const { return m_failure; }
    const PacketPart& FirstPart() const { return m_first; }
    const PacketPart& SecondPart() const { return m_second; }
    // The deciphered copies of the parts, padding included (empty before
    // the decipher step).
    std::span<const uint8_t> FirstPlain() const;
    std::span<const uint8_t> SecondPlain() const;

    // The BMP file image built by MergePlanes or BuildMonochrome since the
    // last split (null and 0 until then), and views into it.
    const uint8_t* Bmp() const { return m_bmp.get(); }
    size_t BmpSize() const { return m_bmpSize; }
    const uint8_t* FileHeader() const { return m_bmp.get(); }
    const uint8_t* InfoHeader() const { return m_bmp ? m_bmp.get() + 14 : nullptr; }
    const uint8_t* ColourTable() const { return m_bmp ? m_bmp.get() + 54 : nullptr; }
    const uint8_t* Bits() const { return m_bits; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitCount() const { return m_bitCount; }
    // Bytes from one row of the bits to the next.
    uint32_t RowBytes() const { return m_rowBytes; }

private:
    int SplitParts(const uint8_t* packet, size_t packetLength, bool twoParts);
    int DecipherParts(bool twoParts);
    int Fail(PacketFailure failure);
    bool AllocateBmp(uint64_t total, uint32_t bitsOffset, int width, int height, int bitCount, uint32_t rowBytes,
                     int colours);

    enum class Stage { Empty, Split, Deciphered };

    CCast128 m_cipher;
    bool m_keyed = false;
    PacketFailure m_failure = PacketFailure::None;
    Stage m_stage = Stage::Empty;
    bool m_twoParts = false;
    const uint8_t* m_packet = nullptr;
    PacketPart m_first;
    PacketPart m_second;
    std::unique_ptr<uint8_t[]> m_firstPlain;
    std::unique_ptr<uint8_t[]> m_secondPlain;

    std::unique_ptr<uint8_t[]> m_bmp;
    size_t m_bmpSize = 0;
    uint8_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_bitCount = 0;
    uint32_t m_rowBytes = 0;
};
