/*
 * Feeds damaged packets to the decoder, where a refusal is as good an answer as a picture. Each
 * round starts from a valid packet of two small random images, damages the packet or the images,
 * and takes the result through the two-part steps and then the one-part steps. A picture that does
 * come out must have the size its own header gives. The seed is fixed, so a failing round repeats.
 */
#include "controls/dictimage/model/image_packet_decoder.h"

#include "common/little_endian.h"
#include "tools/fixtures/byte_mutator.h"
#include "tools/fixtures/image_packet_writer.h"
#include "tools/fixtures/tiff_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

BilevelImage RandomImage(int width, int height, std::mt19937& random)
{
    BilevelImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Set(x, y, random() % 3 != 0);
    return image;
}

// Decodes a heap copy of exactly the packet's bytes, both ways; a picture
// that comes out must be laid out as its header says.
void DecodeExactly(const Bytes& packet)
{
    std::unique_ptr<uint8_t[]> exact(new uint8_t[packet.size() + 1]);
    std::copy(packet.begin(), packet.end(), exact.get());
    CImagePacketDecoder decoder;
    // Each step runs only when the one before it returned 1; a refusal ends the chain and counts
    // as a pass. The one-part steps below then use the same decoder in whatever state this chain
    // left it.
    if (decoder.Split(exact.get(), packet.size()) && decoder.Decipher() && decoder.MergePlanes()) {
        ASSERT_EQ(decoder.BmpSize(), kFourGreyBitsOffset + static_cast<size_t>(decoder.Height()) * decoder.RowBytes());
        ASSERT_EQ(LoadLe32(decoder.FileHeader() + 2), decoder.BmpSize());
    }
    if (decoder.SplitSingle(exact.get(), packet.size()) && decoder.DecipherSingle() && decoder.BuildMonochrome()) {
        ASSERT_EQ(decoder.BmpSize(), kMonochromeBitsOffset + static_cast<size_t>(decoder.Height()) * decoder.RowBytes());
        ASSERT_EQ(LoadLe32(decoder.FileHeader() + 2), decoder.BmpSize());
    }
}

// Valid packets, mutated in two ways: the packet bytes themselves (its
// lengths among them), and the TIFF images before they are enciphered, so
// that damaged images reach the merge too.
TEST(ImagePacketFuzzSmoke, MutatedPacketsAndImages)
{
    std::mt19937 random(6102);
    for (int seed = 0; seed < 100; ++seed) {
        int width = 1 + static_cast<int>(random() % 70);
        int height = 1 + static_cast<int>(random() % 20);
        BilevelImage first = RandomImage(width, height, random);
        BilevelImage second = RandomImage(width, height, random);
        TiffWriteOptions options;
        options.rowsPerStrip = random() % 2 ? 0 : 1 + random() % 5;
        Bytes a = random() % 2 ? WriteGroup4Tiff(first) : WriteUncompressedTiff(first, options);
        Bytes b = random() % 2 ? WriteGroup4Tiff(second) : WriteUncompressedTiff(second, options);
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        const Bytes packet = BuildImagePacket({ a, b });

        for (int mutation = 0; mutation < 60; ++mutation) {
            // Each round damages a fresh copy, one to three times, so the damage does not pile up
            // over the 60 rounds.
            Bytes mutated = packet;
            for (int i = 1 + static_cast<int>(random() % 3); i > 0; --i)
                MutateBytes(mutated, random);
            DecodeExactly(mutated);

            // Under ECB one changed enciphered byte garbles a whole block of 8 TIFF bytes. Damage
            // done before enciphering changes no more than the mutation itself, and the length
            // fields stay right for it.
            Bytes tiffA = a;
            Bytes tiffB = b;
            for (int i = 1 + static_cast<int>(random() % 3); i > 0; --i)
                MutateBytes(random() % 2 ? tiffA : tiffB, random);
            DecodeExactly(BuildImagePacket({ tiffA, tiffB }));
            DecodeExactly(BuildImagePacket({ tiffA }));
        }
    }
}

} // namespace
