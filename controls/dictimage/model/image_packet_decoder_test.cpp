/*
 * Checks the packet decoder step by step on packets that the fixtures build from known images: the
 * offsets and refusals of the split, the deciphered bytes, the 4-bit and 1-bit pictures with their
 * headers, and the size limit. A packet is split, deciphered and turned into a BMP, whose pixels
 * are compared with the images it came from. The packet's bytes have to stay alive through the
 * split and the decipher step; the BMP no longer needs them. Random images come from fixed seeds,
 * so a failure repeats.
 */
#include "controls/dictimage/model/image_packet_decoder.h"

#include "common/little_endian.h"
#include "tools/fixtures/image_packet_writer.h"
#include "tools/fixtures/tiff_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

// A heap copy of exactly the packet's bytes, so that AddressSanitizer sees
// any read past its end.
class ExactPacket {
public:
    // A size below the packet's length gives a cut packet. At size 0 data() is still not null, so
    // the decoder must answer Truncated for it and not NullPacket.
    explicit ExactPacket(const Bytes& bytes, size_t size)
        : m_size(size)
        , m_bytes(new uint8_t[size == 0 ? 1 : size])
    {
        std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes.size())), m_bytes.get());
    }
    explicit ExactPacket(const Bytes& bytes) : ExactPacket(bytes, bytes.size()) {}

    const uint8_t* data() const { return m_bytes.get(); }
    size_t size() const { return m_size; }

private:
    size_t m_size;
    std::unique_ptr<uint8_t[]> m_bytes;
};

BilevelImage RandomImage(int width, int height, std::mt19937& random)
{
    BilevelImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, random() % 2);
    return image;
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The colour index of pixel x of BMP row r in a 4-bit picture.
int BmpIndex(const CImagePacketDecoder& decoder, int x, int r)
{
    // Two pixels share a byte, the even one in the high half. With RowBytes() 8, pixel 9 of row 1
    // is the low half of byte 1 * 8 + 4 = 12.
    uint8_t byte = decoder.Bits()[static_cast<size_t>(r) * decoder.RowBytes() + x / 2];
    return x % 2 == 0 ? byte >> 4 : byte & 15;
}

TEST(ImagePacketSplitTest, PartsArePaddedToWholeBlocks)
{
    // In the first case 13 bytes are padded to 16, so the second length lies at 4 + 16 = 20 and
    // its 5 bytes, padded to 8, start at 24; the packet is 8 + 16 + 8 = 32 bytes. A length of 0
    // takes no block at all: in the fourth case the second length follows the first at 4, and in
    // the third the packet ends with the second length.
    struct Case {
        uint32_t len1;
        uint32_t len2;
        uint64_t pad1;
        size_t secondLengthAt;
        uint64_t pad2;
    } cases[] = {
        { 13, 5, 16, 20, 8 }, { 16, 16, 16, 20, 16 }, { 1, 0, 8, 12, 0 }, { 0, 9, 0, 4, 16 }, { 7, 8, 8, 12, 8 },
    };
    std::mt19937 random(13);
    PacketKey key {};
    for (uint8_t& b : key)
        b = static_cast<uint8_t>(random());
    for (const Case& c : cases) {
        Bytes a(c.len1);
        Bytes b(c.len2);
        for (uint8_t& x : a)
            x = static_cast<uint8_t>(random());
        for (uint8_t& x : b)
            x = static_cast<uint8_t>(random());
        Bytes packet = BuildImagePacket({ a, b }, key);
        ASSERT_EQ(packet.size(), 8 + c.pad1 + c.pad2);
        EXPECT_EQ(LoadLe32(packet.data() + c.secondLengthAt), c.len2);

        ExactPacket exact(packet);
        CImagePacketDecoder decoder(key);
        ASSERT_EQ(decoder.Split(exact.data(), exact.size()), 1) << c.len1;
        EXPECT_EQ(decoder.FirstPart().length, c.len1);
        EXPECT_EQ(decoder.FirstPart().paddedLength, c.pad1);
        EXPECT_EQ(decoder.FirstPart().dataOffset, 4u);
        EXPECT_EQ(decoder.SecondPart().lengthOffset, c.secondLengthAt);
        EXPECT_EQ(decoder.SecondPart().dataOffset, c.secondLengthAt + 4);
        EXPECT_EQ(decoder.SecondPart().paddedLength, c.pad2);
        ASSERT_EQ(decoder.Decipher(), 1);
        // The deciphered parts are the plain bytes and the zero padding.
        a.resize(c.pad1, 0);
        b.resize(c.pad2, 0);
        EXPECT_EQ(Bytes(decoder.FirstPlain().begin(), decoder.FirstPlain().end()), a) << c.len1;
        EXPECT_EQ(Bytes(decoder.SecondPlain().begin(), decoder.SecondPlain().end()), b) << c.len2;
        // Anything after the last part is ignored.
        packet.insert(packet.end(), { 1, 2, 3 });
        ExactPacket longer(packet);
        EXPECT_EQ(decoder.Split(longer.data(), longer.size()), 1);
    }
}

TEST(ImagePacketSplitTest, LengthsThatRunPastThePacketAreRefused)
{
    std::mt19937 random(7);
    Bytes packet = BuildFourGreyPacket(RandomImage(20, 6, random), RandomImage(20, 6, random));
    ASSERT_FALSE(packet.empty());
    CImagePacketDecoder decoder;
    // Every cut of the packet: the two-part split needs all of it, the
    // one-part split the first part.
    ASSERT_EQ(decoder.SplitSingle(packet.data(), packet.size()), 1);
    // Read as one part, the packet ends here: 4 bytes of length and the padded first part.
    // SplitSingle must refuse a cut one byte shorter and accept every cut from here on.
    const size_t firstEnd = 4 + decoder.FirstPart().paddedLength;
    for (size_t size = 0; size < packet.size(); ++size) {
        ExactPacket cut(packet, size);
        EXPECT_EQ(decoder.Split(cut.data(), cut.size()), 0) << size;
        EXPECT_EQ(decoder.Failure(), PacketFailure::Truncated) << size;
        // A refused split leaves nothing to decipher. The step that follows replaces Truncated
        // with its own reason, so Failure() has to be read before the next call.
        EXPECT_EQ(decoder.Decipher(), 0) << size;
        EXPECT_EQ(decoder.Failure(), PacketFailure::OutOfOrder);
        EXPECT_EQ(decoder.SplitSingle(cut.data(), cut.size()), size >= firstEnd ? 1 : 0) << size;
    }

    // Lengths whose padded size needs 33 bits, which would wrap to a small
    // number in 32.
    struct Case {
        uint32_t len1;
        uint32_t len2;
    } cases[] = { { 0xFFFFFFFFu, 8 }, { 0xFFFFFFF9u, 8 }, { 8, 0xFFFFFFFFu }, { 8, 0xFFFFFFF9u }, { 0x80000000u, 8 } };
    // 0xFFFFFFF9 + 7 is 0x100000000, which 32 bits cut to 0, and a padded length of 0 would fit in
    // any packet. 0x80000000 needs no padding and fits in 32 bits, but it is negative as a signed
    // number, so a signed comparison would let it through.
    for (const Case& c : cases) {
        Bytes bad(64, 0);
        StoreLe32(bad.data(), c.len1);
        // A first length of 8 is good and its part ends at 4 + 8 = 12, where the second length
        // belongs. With the bad first lengths the split must stop before it looks for a second.
        if (c.len1 == 8)
            StoreLe32(bad.data() + 12, c.len2);
        ExactPacket exact(bad);
        EXPECT_EQ(decoder.Split(exact.data(), exact.size()), 0) << c.len1 << " " << c.len2;
        EXPECT_EQ(decoder.Failure(), PacketFailure::Truncated);
        if (c.len1 != 8) {
            EXPECT_EQ(decoder.SplitSingle(exact.data(), exact.size()), 0) << c.len1;
        }
    }

    EXPECT_EQ(decoder.Split(nullptr, 100), 0);
    EXPECT_EQ(decoder.Failure(), PacketFailure::NullPacket);
    EXPECT_EQ(decoder.SplitSingle(nullptr, 0), 0);
    EXPECT_EQ(decoder.Failure(), PacketFailure::NullPacket);
}

class FourGreyPacketTest : public ::testing::Test {
protected:
    // Decodes a packet of the two images; the decoder then holds the BMP.
    void Decode(const BilevelImage& first, const BilevelImage& second, bool group4 = true)
    {
        Bytes packet;
        if (group4) {
            packet = BuildFourGreyPacket(first, second);
        } else {
            TiffWriteOptions options;
            options.photometric = 1; // file bits as the image holds them, padding bits included
            packet = BuildImagePacket({ WriteUncompressedTiff(first, options), WriteUncompressedTiff(second, options) });
        }
        ASSERT_FALSE(packet.empty());
        // The copy dies with this call. Split and Decipher read it, but the merge works on the
        // deciphered copies, so m_decoder stays usable for the test that called.
        ExactPacket exact(packet);
        ASSERT_EQ(m_decoder.Split(exact.data(), exact.size()), 1);
        ASSERT_EQ(m_decoder.Decipher(), 1);
        ASSERT_EQ(m_decoder.MergePlanes(), 1) << static_cast<int>(m_decoder.Failure());
    }

    CImagePacketDecoder m_decoder;
};

TEST_F(FourGreyPacketTest, EachPixelTakesItsIndexFromBothPlanesInBottomUpRows)
{
    std::mt19937 random(6102);
    for (int width : { 1, 8, 9, 16, 37 }) {
        const int height = 5;
        BilevelImage first = RandomImage(width, height, random);
        BilevelImage second = RandomImage(width, height, random);
        Decode(first, second);
        ASSERT_EQ(m_decoder.Width(), width);
        ASSERT_EQ(m_decoder.Height(), height);
        // Each plane byte holds 8 pixels, which become 4 bytes at 4 bits a pixel, so a row is a
        // multiple of 4 bytes without further padding. Width 37 gives 40 pixels and 20 bytes.
        const int width8 = (width + 7) / 8 * 8;
        ASSERT_EQ(m_decoder.RowBytes(), static_cast<uint32_t>(width8 / 2));
        for (int r = 0; r < height; ++r) {
            const int y = height - 1 - r; // the first BMP row is the last picture row
            for (int x = 0; x < width8; ++x) {
                // Pixels past the width come out as index 0 here, because the Group 4 rows leave
                // those bits 0 in both planes.
                int expected = x < width ? first.IsWhite(x, y) + 2 * second.IsWhite(x, y) : 0;
                ASSERT_EQ(BmpIndex(m_decoder, x, r), expected) << "width " << width << " x " << x << " row " << r;
            }
        }
    }
}

TEST_F(FourGreyPacketTest, TheFourCombinationsGiveTheFourGreys)
{
    // Pixel 0 white in both, 1 in neither, 2 in the first only, 3 in the second only.
    BilevelImage first(4, 1, false);
    BilevelImage second(4, 1, false);
    first.Set(0, 0, true);
    second.Set(0, 0, true);
    first.Set(2, 0, true);
    second.Set(3, 0, true);
    Decode(first, second);
    const uint8_t* table = m_decoder.ColourTable();
    const int grey[4] = { 0, 85, 170, 255 };
    const int expected[4] = { 3, 0, 1, 2 };
    for (int x = 0; x < 4; ++x) {
        int index = BmpIndex(m_decoder, x, 0);
        EXPECT_EQ(index, expected[x]) << x;
        EXPECT_EQ(table[4 * index], grey[expected[x]]);
    }

    // Identical planes: black and white only.
    std::mt19937 random(3);
    BilevelImage same = RandomImage(23, 7, random);
    Decode(same, same);
    for (int r = 0; r < 7; ++r)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(BmpIndex(m_decoder, x, r), same.IsWhite(x, 6 - r) ? 3 : 0);
}

TEST_F(FourGreyPacketTest, RowsOfWidthNineTakeTheDecodedPaddingBits)
{
    // Uncompressed rows keep the file's bits past the width: pixels 9 to 15
    // of each BMP row come from them.
    BilevelImage first(9, 2, false);
    BilevelImage second(9, 2, false);
    first.Row(0)[1] = 0x7F;  // pixels 9 to 15 of picture row 0, first plane
    second.Row(1)[1] = 0x55; // pixels 9, 11, 13, 15 of row 1, second plane
    // Pixel 8 is the top bit of the second byte, beside the padding bits. 0x55 is 01010101, so in
    // BMP row 0 pixel 8 gets 1 from the first plane, and pixels 9, 11, 13 and 15 get 2 from the
    // second.
    first.Set(8, 1, true);
    Decode(first, second, false);
    ASSERT_EQ(m_decoder.RowBytes(), 8u);
    ASSERT_EQ(m_decoder.BmpSize(), 118u + 2 * 8);
    // BMP row 0 is picture row 1; BMP row 1 is picture row 0.
    const int row0[16] = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 2, 0, 2, 0, 2 };
    const int row1[16] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1 };
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(BmpIndex(m_decoder, x, 0), row0[x]) << x;
        EXPECT_EQ(BmpIndex(m_decoder, x, 1), row1[x]) << x;
    }
}

TEST_F(FourGreyPacketTest, HeadersDescribeA4BitBottomUpPicture)
{
    std::mt19937 random(1);
    Decode(RandomImage(9, 3, random), RandomImage(9, 3, random));
    const uint8_t* file = m_decoder.FileHeader();
    // Width 9 rounds up to 16 pixels, 8 bytes a row, so three rows take 24 bytes, which the info
    // header must give as its image size too.
    ASSERT_EQ(m_decoder.BmpSize(), 118u + 3 * 8);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(LoadLe32(file + 2), m_decoder.BmpSize());
    EXPECT_EQ(Le16(file + 6), 0);
    EXPECT_EQ(Le16(file + 8), 0);
    EXPECT_EQ(LoadLe32(file + 10), 118u);
    EXPECT_EQ(m_decoder.Bits(), file + 118);
    const uint8_t* info = m_decoder.InfoHeader();
    EXPECT_EQ(info, file + 14);
    const uint32_t fields[] = { 40, 9, 3 };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LoadLe32(info + 4 * i), fields[i]) << i;
    EXPECT_EQ(Le16(info + 12), 1);  // planes
    EXPECT_EQ(Le16(info + 14), 4);  // bits per pixel
    const uint32_t rest[] = { 0, 24, 3780, 3780, 0, 0 }; // compression, image size, resolution, colours
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(LoadLe32(info + 16 + 4 * i), rest[i]) << i;
    const uint8_t* table = m_decoder.ColourTable();
    EXPECT_EQ(table, file + 54);
    for (int c = 0; c < 16; ++c) {
        // The planes yield only indices 0 to 3, in grey steps of 85. A colour count of 0 in the
        // header still promises all 2^4 = 16 entries, so the other 12 must be there, in black.
        int grey = c < 4 ? c * 85 : 0;
        EXPECT_EQ(table[4 * c], grey) << c;
        EXPECT_EQ(table[4 * c + 1], grey) << c;
        EXPECT_EQ(table[4 * c + 2], grey) << c;
        EXPECT_EQ(table[4 * c + 3], 0) << c;
    }
}

TEST(MonochromePacketTest, OnePartGivesA1BitPictureWithTopDownRows)
{
    std::mt19937 random(62);
    for (int width : { 1, 9, 32, 33 }) {
        BilevelImage image = RandomImage(width, 4, random);
        Bytes packet = BuildMonochromePacket(image);
        // A second part after the first is ignored by the one-part steps.
        packet.insert(packet.end(), { 9, 0, 0, 0, 1, 2, 3 });
        // The bytes after the first part claim a second one of 9 bytes and hold 3. The two-part
        // split would refuse that, but SplitSingle does not look there.
        ExactPacket exact(packet);
        CImagePacketDecoder decoder;
        ASSERT_EQ(decoder.SplitSingle(exact.data(), exact.size()), 1);
        ASSERT_EQ(decoder.DecipherSingle(), 1);
        ASSERT_EQ(decoder.BuildMonochrome(), 1);

        // 1-bit rows are padded to a multiple of 4 bytes: widths 1, 9 and 32 take 4 bytes, and 33
        // takes 8, for a BMP of 62 + 4 * 8 = 94 bytes.
        const uint32_t rowBytes = (width + 31) / 32 * 4;
        ASSERT_EQ(decoder.RowBytes(), rowBytes);
        ASSERT_EQ(decoder.BmpSize(), 62 + 4 * rowBytes);
        const uint8_t* file = decoder.FileHeader();
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(LoadLe32(file + 2), decoder.BmpSize());
        EXPECT_EQ(LoadLe32(file + 10), 62u);
        EXPECT_EQ(decoder.Bits(), file + 62);
        const uint8_t* info = decoder.InfoHeader();
        EXPECT_EQ(LoadLe32(info), 40u);
        EXPECT_EQ(LoadLe32(info + 4), static_cast<uint32_t>(width));
        EXPECT_EQ(LoadLe32(info + 8), 4u);
        EXPECT_EQ(Le16(info + 12), 1);
        EXPECT_EQ(Le16(info + 14), 1);
        EXPECT_EQ(LoadLe32(info + 20), 4 * rowBytes);
        EXPECT_EQ(LoadLe32(info + 24), 3780u);
        const uint8_t* table = decoder.ColourTable();
        const uint8_t colours[8] = { 0, 0, 0, 0, 255, 255, 255, 0 };
        EXPECT_TRUE(std::equal(colours, colours + 8, table));
        for (int y = 0; y < 4; ++y) // row 0 first: top-down
            for (int x = 0; x < width; ++x)
                ASSERT_EQ((decoder.Bits()[y * rowBytes + x / 8] >> (7 - x % 8)) & 1, image.IsWhite(x, y) ? 1 : 0)
                    << width << " " << x << " " << y;
    }
}

TEST(ImagePacketRefusalTest, DamagedPacketsAreRefusedWithTheirReason)
{
    std::mt19937 random(9);
    BilevelImage a = RandomImage(12, 5, random);
    BilevelImage b = RandomImage(12, 5, random);
    PacketKey wrongKey = CurrentFormatKeys().dictionaryPacketKey;
    // One flipped bit makes a wrong key. The packet carries no checksum, so deciphering still
    // returns 1, and the wrong key shows only when the result does not parse as a TIFF.
    wrongKey[5] ^= 0x10;
    Bytes garbage(40);
    for (uint8_t& x : garbage)
        x = static_cast<uint8_t>(random());
    std::vector<uint8_t> tiffA = WriteGroup4Tiff(a);
    // Widths 11 and 12 both take 2 bytes a row, so the planes have to be compared in pixels, not
    // in bytes. The TIFF that is cut short gets a length field that fits its shorter size, so the
    // split and the decipher step accept it and only the merge can refuse it.
    struct Case {
        const char* what;
        Bytes packet;
        PacketFailure failure;
    } cases[] = {
        { "wrong key", BuildFourGreyPacket(a, b, wrongKey), PacketFailure::BadFirstImage },
        { "narrower second plane", BuildFourGreyPacket(a, RandomImage(11, 5, random)), PacketFailure::PlaneSizesDiffer },
        { "shorter second plane", BuildFourGreyPacket(a, RandomImage(12, 4, random)), PacketFailure::PlaneSizesDiffer },
        { "second part not a TIFF", BuildImagePacket({ tiffA, garbage }), PacketFailure::BadSecondImage },
        { "first part not a TIFF", BuildImagePacket({ garbage, tiffA }), PacketFailure::BadFirstImage },
        { "first TIFF cut short", BuildImagePacket({ Bytes(tiffA.begin(), tiffA.end() - 20), WriteGroup4Tiff(b) }),
          PacketFailure::BadFirstImage },
    };
    for (const Case& c : cases) {
        ExactPacket exact(c.packet);
        CImagePacketDecoder decoder;
        ASSERT_EQ(decoder.Split(exact.data(), exact.size()), 1) << c.what;
        ASSERT_EQ(decoder.Decipher(), 1) << c.what;
        EXPECT_EQ(decoder.MergePlanes(), 0) << c.what;
        EXPECT_EQ(decoder.Failure(), c.failure) << c.what;
        EXPECT_EQ(decoder.Bmp(), nullptr) << c.what;
    }

    // The one-part steps under the wrong key.
    Bytes single = BuildMonochromePacket(a, wrongKey);
    ExactPacket exact(single);
    CImagePacketDecoder decoder;
    ASSERT_EQ(decoder.SplitSingle(exact.data(), exact.size()), 1);
    ASSERT_EQ(decoder.DecipherSingle(), 1);
    EXPECT_EQ(decoder.BuildMonochrome(), 0);
    EXPECT_EQ(decoder.Failure(), PacketFailure::BadFirstImage);
}

TEST(ImagePacketRefusalTest, StepsOutOfOrderAreRefused)
{
    std::mt19937 random(5);
    Bytes packet = BuildFourGreyPacket(RandomImage(8, 2, random), RandomImage(8, 2, random));
    CImagePacketDecoder decoder;
    EXPECT_EQ(decoder.Decipher(), 0);
    EXPECT_EQ(decoder.Failure(), PacketFailure::OutOfOrder);
    EXPECT_EQ(decoder.MergePlanes(), 0);
    EXPECT_EQ(decoder.BuildMonochrome(), 0);
    ASSERT_EQ(decoder.Split(packet.data(), packet.size()), 1);
    EXPECT_EQ(decoder.MergePlanes(), 0);       // not deciphered yet
    EXPECT_EQ(decoder.DecipherSingle(), 0);    // split for two parts
    // The refused calls above did not use up the split: Decipher still finds its two parts, and
    // MergePlanes below still finds the planes after BuildMonochrome was refused.
    ASSERT_EQ(decoder.Decipher(), 1);
    EXPECT_EQ(decoder.BuildMonochrome(), 0);   // a one-part step on two parts
    EXPECT_EQ(decoder.Failure(), PacketFailure::OutOfOrder);
    EXPECT_EQ(decoder.MergePlanes(), 1);
    // A new split drops the picture of the last one.
    EXPECT_EQ(decoder.SplitSingle(packet.data(), 3), 0);
    // Three bytes cannot hold a length field, so the split failed, yet the old picture is gone.
    // Pointers from Bmp() or Bits() do not outlive a call to a split, even a refused one.
    EXPECT_EQ(decoder.Bmp(), nullptr);
}

TEST(ImagePacketSizeTest, SizesAreComputedIn64BitsAndCapped)
{
    // The cap counts the headers. At 8192 pixels a row is 4096 bytes: 16383 rows and 118 bytes
    // make 67104886, below 67108864, while 16384 rows fill the cap by themselves and the headers
    // pass it. The 1-bit case of 32 pixels has 16777200 rows of 4 bytes, 67108862 in all, 2 below
    // the cap. INT64_MAX leaves no room to round the width up, so the width has to be bounded
    // before that sum is formed. A depth of 8 is refused whatever the size.
    struct Case {
        int64_t width;
        int64_t height;
        int bitCount;
        std::optional<uint64_t> size;
    } cases[] = {
        { 9, 1, 4, 118 + 8 },
        { 9, 3, 1, 62 + 12 },
        { 33, 2, 1, 62 + 16 },
        { 8192, 16383, 4, 118 + 16383ull * 4096 }, // just below the cap
        { 8192, 16384, 4, std::nullopt },           // just above it
        { 32, (kMaxPacketBmpBytes - 62) / 4, 1, 62 + (kMaxPacketBmpBytes - 62) / 4 * 4 },
        // 65536 x 65536 bytes of rows is 2^32: 0 in 32-bit arithmetic.
        { 131072, 65536, 4, std::nullopt },
        { INT32_MAX, INT32_MAX, 4, std::nullopt },
        { INT64_MAX, 2, 1, std::nullopt },
        { 0, 5, 4, std::nullopt },
        { 5, 0, 4, std::nullopt },
        { -8, 5, 4, std::nullopt },
        { 8, 8, 8, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PacketBmpSize(c.width, c.height, c.bitCount), c.size) << c.width << " x " << c.height;
}

TEST(ImagePacketSizeTest, PicturesAboveTheCapAreRefused)
{
    // 16384 x 8200 pixels at 4 bits is 8192 x 8200 bytes, above 64 MiB.
    BilevelImage white(16384, 8200);
    // The rows reach 64 MiB at 8192 lines, and 8200 lines pass that by 65536 bytes. A picture of
    // one colour shrinks to very little in Group 4, so the packet's length sets no useful bound on
    // the picture, and the cap has to.
    Bytes packet = BuildFourGreyPacket(white, white);
    ASSERT_FALSE(packet.empty());
    CImagePacketDecoder decoder;
    ASSERT_EQ(decoder.Split(packet.data(), packet.size()), 1);
    ASSERT_EQ(decoder.Decipher(), 1);
    EXPECT_EQ(decoder.MergePlanes(), 0);
    EXPECT_EQ(decoder.Failure(), PacketFailure::TooLarge);
}

} // namespace
