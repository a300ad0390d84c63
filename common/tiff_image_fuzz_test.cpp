/*
 * Feeds randomly damaged copies of small valid TIFF files to CTiffImage::Parse and checks that
 * each outcome is consistent. An accepted file must have sizes within the limits and a readable
 * last row, and a refused one must hold no image and name a failure. The seed files vary in
 * compression, byte order and strip layout, so that the damage reaches different branches of the
 * reader.
 */
#include "common/tiff_image.h"

#include "tools/fixtures/byte_mutator.h"
#include "tools/fixtures/tiff_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

BilevelImage Seed(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    BilevelImage image(width, height);
    for (int y = 0; y < height; ++y) {
        bool white = true;
        for (int x = 0; x < width;) {
            int run = 1 + static_cast<int>(random() % 40);
            image.FillRun(y, x, std::min(width, x + run), white);
            x += run;
            white = !white;
        }
    }
    return image;
}

TEST(TiffImageFuzzSmoke, MutatedFilesNeverBreakTheReader)
{
    const std::vector<std::vector<uint8_t>> seeds = {
        WriteGroup4Tiff(Seed(45, 30, 1)),
        WriteGroup4Tiff(Seed(33, 17, 2), { TiffByteOrder::Big, 4, 2, 0 }),
        WriteGroup4Tiff(Seed(200, 12, 3), { TiffByteOrder::Little, 5, 1, 1 }),
        WriteUncompressedTiff(Seed(19, 9, 4), { TiffByteOrder::Little, 3, 1, 1 }),
        WriteUncompressedTiff(Seed(64, 5, 5), { TiffByteOrder::Big, 0, 1, 0 }),
    };
    std::mt19937 random(20240611);
    // The loop ends at three seconds or a million runs, whichever comes first. The generator's
    // seed fixes the sequence of files, but how far it gets depends on the machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int accepted = 0;
    int runs = 0;
    for (; runs < 1000000 && std::chrono::steady_clock::now() < deadline; ++runs) {
        // A copy, so damage does not build up in the seeds from run to run.
        std::vector<uint8_t> file = seeds[random() % seeds.size()];
        int mutations = 1 + static_cast<int>(random() % 4);
        for (int m = 0; m < mutations; ++m)
            MutateBytes(file, random);
        CTiffImage tiff;
        if (tiff.Parse(file.data(), file.size())) {
            ++accepted;
            ASSERT_GT(tiff.Width(), 0);
            ASSERT_LE(tiff.Width(), kMaxTiffSide);
            ASSERT_LE(tiff.Height(), kMaxTiffSide);
            ASSERT_GE(tiff.ReservedBytes(), static_cast<size_t>(tiff.RowStride()) * tiff.Height());
            // Touch the last row, so that a wrong size shows under ASan.
            volatile uint8_t last = tiff.Row(tiff.Height() - 1)[tiff.RowBytes() - 1];
            (void)last;
        } else {
            ASSERT_FALSE(tiff.HasImage());
            ASSERT_NE(tiff.Failure(), TiffFailure::None);
        }
    }
    // Both outcomes were reached, so the mutations neither always break the
    // header nor always miss the data.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, runs);
}

} // namespace
