#include "controls/dictimage/model/image_packet_decoder.h"

#include "common/format_keys.h"
#include "common/little_endian.h"
#include "common/tiff_image.h"

#include <cstring>
#include <new>

namespace {

// Pixels per metre of the BMP header: 96 dots per inch.
constexpr uint32_t kPixelsPerMetre = 3780;

uint64_t RoundUpTo8(uint32_t length)
{
    return (static_cast<uint64_t>(length) + 7) / 8 * 8;
}

void StoreLe16(uint8_t* bytes, uint16_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

// Bytes of one BMP row: 4-bit rows hold the width rounded up to 8 pixels,
// two to a byte; 1-bit rows are the TIFF reader's rows, whole 32-bit words.
uint64_t BmpRowBytes(uint64_t width, int bitCount)
{
    return bitCount == 4 ? (width + 7) / 8 * 8 / 2 : (width + 31) / 32 * 4;
}

// The colour index of pixel j (0 leftmost) of the two plane bytes.
uint8_t PixelIndex(uint8_t first, uint8_t second, int j)
{
    int bit = 7 - j;
    return static_cast<uint8_t>(((first >> bit) & 1) | ((second >> bit) & 1) << 1);
}

} // namespace

std::optional<uint64_t> PacketBmpSize(int64_t width, int64_t height, int bitCount)
{
    // Sides up to 2^31 keep the 64-bit product exact; the cap does the rest.
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX || (bitCount != 4 && bitCount != 1))
        return std::nullopt;
    uint64_t offset = bitCount == 4 ? kFourGreyBitsOffset : kMonochromeBitsOffset;
    uint64_t total = offset + static_cast<uint64_t>(height) * BmpRowBytes(static_cast<uint64_t>(width), bitCount);
    if (total > kMaxPacketBmpBytes)
        return std::nullopt;
    return total;
}

CImagePacketDecoder::CImagePacketDecoder()
    : CImagePacketDecoder(CurrentFormatKeys().dictionaryPacketKey)
{
}

CImagePacketDecoder::CImagePacketDecoder(const std::array<uint8_t, 16>& key)
{
    m_keyed = m_cipher.SetKey(key.data(), key.data(), 0) == 1;
}

CImagePacketDecoder::~CImagePacketDecoder()
{
    m_cipher.FreeKeyBuffers();
}

int CImagePacketDecoder::Fail(PacketFailure failure)
{
    m_failure = failure;
    return 0;
}

int CImagePacketDecoder::Split(const uint8_t* packet, size_t packetLength)
{
    return SplitParts(packet, packetLength, true);
}

int CImagePacketDecoder::SplitSingle(const uint8_t* packet, size_t packetLength)
{
    return SplitParts(packet, packetLength, false);
}

int CImagePacketDecoder::SplitParts(const uint8_t* packet, size_t packetLength, bool twoParts)
{
    m_stage = Stage::Empty;
    m_packet = nullptr;
    m_first = {};
    m_second = {};
    m_firstPlain.reset();
    m_secondPlain.reset();
    m_bmp.reset();
    m_bmpSize = 0;
    m_bits = nullptr;
    m_width = m_height = m_bitCount = 0;
    m_rowBytes = 0;
    if (!packet)
        return Fail(PacketFailure::NullPacket);

    // Every end is computed in 64 bits and compared with the packet length
    // before the bytes there are read: a length of 0xFFFFFFFF must not wrap
    // its padded length to 0.
    const uint64_t size = packetLength;
    if (size < 4)
        return Fail(PacketFailure::Truncated);
    m_first.lengthOffset = 0;
    m_first.length = LoadLe32(packet);
    m_first.paddedLength = RoundUpTo8(m_first.length);
    m_first.dataOffset = 4;
    uint64_t end = 4 + m_first.paddedLength;
    if (end > size)
        return Fail(PacketFailure::Truncated);
    if (twoParts) {
        if (end + 4 > size)
            return Fail(PacketFailure::Truncated);
        m_second.lengthOffset = static_cast<size_t>(end);
        m_second.length = LoadLe32(packet + end);
        m_second.paddedLength = RoundUpTo8(m_second.length);
        m_second.dataOffset = static_cast<size_t>(end + 4);
        if (end + 4 + m_second.paddedLength > size)
            return Fail(PacketFailure::Truncated);
    }
    m_packet = packet;
    m_twoParts = twoParts;
    m_stage = Stage::Split;
    m_failure = PacketFailure::None;
    return 1;
}

std::span<const uint8_t> CImagePacketDecoder::FirstPlain() const
{
    if (!m_firstPlain)
        return {};
    return { m_firstPlain.get(), static_cast<size_t>(m_first.paddedLength) };
}

std::span<const uint8_t> CImagePacketDecoder::SecondPlain() const
{
    if (!m_secondPlain)
        return {};
    return { m_secondPlain.get(), static_cast<size_t>(m_second.paddedLength) };
}

int CImagePacketDecoder::Decipher()
{
    return DecipherParts(true);
}

int CImagePacketDecoder::DecipherSingle()
{
    return DecipherParts(false);
}

int CImagePacketDecoder::DecipherParts(bool twoParts)
{
    if (m_stage != Stage::Split || m_twoParts != twoParts)
        return Fail(PacketFailure::OutOfOrder);
    if (!m_keyed)
        return Fail(PacketFailure::NoMemory);
    auto decipher = [this](const PacketPart& part, std::unique_ptr<uint8_t[]>& plain) {
        // One byte more than the padded length, so that an empty part still
        // has a buffer.
        plain.reset(new (std::nothrow) uint8_t[part.paddedLength + 1]());
        if (!plain)
            return false;
        for (uint64_t block = 0; block < part.paddedLength; block += 8)
            m_cipher.DecryptBytes(plain.get() + block, m_packet + part.dataOffset + block);
        return true;
    };
    if (!decipher(m_first, m_firstPlain) || (twoParts && !decipher(m_second, m_secondPlain))) {
        m_firstPlain.reset();
        m_secondPlain.reset();
        return Fail(PacketFailure::NoMemory);
    }
    // The packet is not read again.
    m_packet = nullptr;
    m_stage = Stage::Deciphered;
    return 1;
}

bool CImagePacketDecoder::AllocateBmp(uint64_t total, uint32_t bitsOffset, int width, int height, int bitCount,
                                      uint32_t rowBytes, int colours)
{
    std::unique_ptr<uint8_t[]> bmp(new (std::nothrow) uint8_t[total]());
    if (!bmp)
        return false;
    uint8_t* file = bmp.get();
    file[0] = 'B';
    file[1] = 'M';
    StoreLe32(file + 2, static_cast<uint32_t>(total));
    StoreLe32(file + 10, bitsOffset); // the two reserved 16-bit fields stay 0
    uint8_t* info = file + 14;
    StoreLe32(info + 0, 40);
    StoreLe32(info + 4, static_cast<uint32_t>(width));
    StoreLe32(info + 8, static_cast<uint32_t>(height)); // positive: bottom-up
    StoreLe16(info + 12, 1);
    StoreLe16(info + 14, static_cast<uint16_t>(bitCount));
    StoreLe32(info + 16, 0);
    StoreLe32(info + 20, static_cast<uint32_t>(total - bitsOffset));
    StoreLe32(info + 24, kPixelsPerMetre);
    StoreLe32(info + 28, kPixelsPerMetre);
    // Colours used and important stay 0; so do the unused table entries.
    uint8_t* table = file + 54;
    for (int c = 0; c < colours; ++c) {
        auto grey = static_cast<uint8_t>(c * 255 / (colours - 1));
        table[4 * c] = table[4 * c + 1] = table[4 * c + 2] = grey;
    }
    m_bmp = std::move(bmp);
    m_bmpSize = static_cast<size_t>(total);
    m_bits = m_bmp.get() + bitsOffset;
    m_width = width;
    m_height = height;
    m_bitCount = bitCount;
    m_rowBytes = rowBytes;
    return true;
}

int CImagePacketDecoder::MergePlanes()
{
    if (m_stage != Stage::Deciphered || !m_twoParts)
        return Fail(PacketFailure::OutOfOrder);
    CTiffImage first;
    CTiffImage second;
    if (!first.Parse(m_firstPlain.get(), m_first.length))
        return Fail(PacketFailure::BadFirstImage);
    if (!second.Parse(m_secondPlain.get(), m_second.length))
        return Fail(PacketFailure::BadSecondImage);
    if (first.Width() != second.Width() || first.Height() != second.Height())
        return Fail(PacketFailure::PlaneSizesDiffer);

    const int width = first.Width();
    const int height = first.Height();
    std::optional<uint64_t> total = PacketBmpSize(width, height, 4);
    if (!total)
        return Fail(PacketFailure::TooLarge);
    const auto rowBytes = static_cast<uint32_t>(BmpRowBytes(static_cast<uint64_t>(width), 4));
    if (!AllocateBmp(*total, kFourGreyBitsOffset, width, height, 4, rowBytes, 4))
        return Fail(PacketFailure::NoMemory);

    // Whole plane bytes: the rows of the TIFF reader hold at least
    // (width + 7) / 8 of them, so the padding pixels up to the next multiple
    // of 8 take what the decoded rows hold there.
    const int planeBytes = (width + 7) / 8;
    for (int r = 0; r < height; ++r) {
        const uint8_t* a = first.Row(height - 1 - r);
        const uint8_t* b = second.Row(height - 1 - r);
        uint8_t* out = m_bits + static_cast<size_t>(r) * rowBytes;
        for (int k = 0; k < planeBytes; ++k) {
            for (int j = 0; j < 8; j += 2)
                *out++ = static_cast<uint8_t>(PixelIndex(a[k], b[k], j) << 4 | PixelIndex(a[k], b[k], j + 1));
        }
    }
    m_failure = PacketFailure::None;
    return 1;
}

int CImagePacketDecoder::BuildMonochrome()
{
    if (m_stage != Stage::Deciphered || m_twoParts)
        return Fail(PacketFailure::OutOfOrder);
    CTiffImage image;
    if (!image.Parse(m_firstPlain.get(), m_first.length))
        return Fail(PacketFailure::BadFirstImage);
    const int width = image.Width();
    const int height = image.Height();
    std::optional<uint64_t> total = PacketBmpSize(width, height, 1);
    if (!total)
        return Fail(PacketFailure::TooLarge);
    const auto rowBytes = static_cast<uint32_t>(BmpRowBytes(static_cast<uint64_t>(width), 1));
    if (rowBytes != static_cast<uint32_t>(image.RowStride()))
        return Fail(PacketFailure::BadFirstImage);
    if (!AllocateBmp(*total, kMonochromeBitsOffset, width, height, 1, rowBytes, 2))
        return Fail(PacketFailure::NoMemory);
    // Top-down, as the TIFF rows come.
    for (int y = 0; y < height; ++y)
        std::memcpy(m_bits + static_cast<size_t>(y) * rowBytes, image.Row(y), rowBytes);
    m_failure = PacketFailure::None;
    return 1;
}
