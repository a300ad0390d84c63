/*
 * Checks the BMP reader and writer against files built from known pixels. RandomFixture makes a
 * picture from a seed, WriteBmpFixture turns it into bytes, and FixtureColor gives the colour
 * expected at each position. The tests cover the formats, drawing through device contexts, refusal
 * of damaged files, a round trip through the writer, and random damage. The seeds are fixed, so a
 * failure repeats with the same input.
 */
#include "platform/gdi/bmp_file.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_constants.h"
#include "tools/fixtures/bmp_fixture.h"
#include "tools/fixtures/byte_mutator.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace plat {
namespace {

// The width of 13 makes rows of 1, 4, 8 and 24 bits end in padding: 2, 7, 13 and 39 bytes are
// used, none a multiple of 4. A reader that forgot the padding would shift the following rows.
BmpFixture RandomFixture(int bitCount, bool topDown, int headerSize, std::uint32_t seed)
{
    BmpFixture f;
    f.width = 13;
    f.height = 7;
    f.bitCount = bitCount;
    f.topDown = topDown;
    f.headerSize = headerSize;
    std::mt19937 rng(seed);
    if (bitCount <= 8)
        for (int i = 0; i < (1 << bitCount); ++i)
            f.colors.push_back(rng() & 0xFFFFFF);
    // Pixels are table indices up to 8 bits, kept below the table size by the remainder, and
    // 0x00RRGGBB colours above that.
    for (int i = 0; i < f.width * f.height; ++i)
        f.pixels.push_back(bitCount <= 8 ? rng() % (1u << bitCount) : rng() & 0xFFFFFF);
    return f;
}

// Pixels are looked up top-down whatever f.topDown says, so one expected picture serves both row
// orders.
COLORREF FixtureColor(const BmpFixture& f, int x, int y)
{
    std::uint32_t v = f.pixels[std::size_t(y * f.width + x)];
    std::uint32_t rgb = f.bitCount <= 8 ? f.colors[v] : v;
    return RGB(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF);
}

TEST(BmpFileTest, EveryDepthAndRowOrderLoadsToTheRightPixels)
{
    for (int bitCount : { 1, 4, 8, 24, 32 }) {
        for (bool topDown : { false, true }) {
            for (int headerSize : { 40, 124 }) {
                SCOPED_TRACE(std::to_string(bitCount) + " bits, " + (topDown ? "top-down" : "bottom-up") + ", header "
                    + std::to_string(headerSize));
                // Adding topDown to the seed gives the two row orders different pictures, while
                // both header sizes share one.
                BmpFixture f = RandomFixture(bitCount, topDown, headerSize, std::uint32_t(bitCount * 7 + topDown));
                Bitmap b = DecodeBmp(WriteBmpFixture(f));
                ASSERT_TRUE(b);
                BITMAP bm;
                b.GetBitmap(&bm);
                EXPECT_EQ(bm.bmWidth, 13);
                EXPECT_EQ(bm.bmHeight, 7);
                EXPECT_EQ(bm.bmBitsPixel, bitCount);
                EXPECT_TRUE(b.Surface()->IsDibSection());
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 13; ++x) {
                        // The index is compared as well as the colour, because two random table
                        // entries could hold the same colour and hide a wrong index.
                        if (bitCount <= 8) {
                            ASSERT_EQ(b.Surface()->GetValue(x, y), f.pixels[std::size_t(y * 13 + x)]);
                        }
                        ASSERT_EQ(b.Surface()->ValueToColor(b.Surface()->GetValue(x, y)), FixtureColor(f, x, y));
                    }
            }
        }
    }
}

TEST(BmpFileTest, LoadingFromAFileGivesADibSectionThatDrawsItsColours)
{
    TempDir dir;
    BmpFixture f = RandomFixture(4, false, 40, 3);
    f.colorsUsed = 16;
    // Leaves unused bytes between table and pixels, so the load is right only if the reader
    // follows the offset in the file header.
    f.gapBeforeBits = 6;
    std::vector<std::uint8_t> bytes = WriteBmpFixture(f);
    std::ofstream(dir.Path() / "pic.bmp", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
        std::streamsize(bytes.size()));
    Bitmap b = LoadImageFromFile(dir.Path() / "pic.bmp");
    ASSERT_TRUE(b);
    auto src = DC::CreateCompatibleDC(nullptr);
    src->SelectObject(b);
    // A 32-bit target has no table, so the drawn colours reach GetPixel without being matched to a
    // nearest entry.
    Bitmap screen = CreateBitmap(13, 7, 1, 32, nullptr);
    auto dst = DC::CreateForSurface(screen);
    ASSERT_TRUE(dst->BitBlt(0, 0, 13, 7, src.get(), 0, 0, SRCCOPY));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            ASSERT_EQ(dst->GetPixel(x, y), FixtureColor(f, x, y));
    EXPECT_FALSE(LoadImageFromFile(dir.Path() / "absent.bmp"));
}

TEST(BmpFileTest, DamagedAndForeignFilesAreRefused)
{
    std::vector<std::uint8_t> good = WriteBmpFixture(RandomFixture(8, false, 40, 4));
    // Each case damages its own copy of the good file, so one change cannot affect another case.
    auto with = [&](auto change) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    // Writes a number in the little-endian order of BMP fields: 257 becomes the bytes 1, 1, 0, 0.
    auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    // The info header begins at byte 14, so 14 + 14 is the depth, 14 + 16 the compression and 14 +
    // 32 the number of colours, while 18 and 22 are width and height. An offset of 60 lies past
    // the 54 header bytes but inside the table, and a length of 154 leaves only 100 bytes of
    // table.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        { "empty", {} },
        { "not a BMP", with([](auto& b) { b[0] = 'P'; }) },
        { "truncated bits", with([](auto& b) { b.resize(b.size() - 1); }) },
        { "truncated header", with([](auto& b) { b.resize(30); }) },
        { "truncated colour table", with([](auto& b) { b.resize(14 + 40 + 100); }) },
        { "bits offset past the end", with([&](auto& b) { put32(b, 10, std::uint32_t(b.size() + 1)); }) },
        { "bits offset inside the table", with([&](auto& b) { put32(b, 10, 60); }) },
        { "unknown header size", with([&](auto& b) { put32(b, 14, 64); }) },
        { "run-length compressed", with([&](auto& b) { put32(b, 14 + 16, 1); }) },
        { "16 bits per pixel", with([](auto& b) { b[14 + 14] = 16; }) },
        { "zero width", with([&](auto& b) { put32(b, 18, 0); }) },
        { "huge height", with([&](auto& b) { put32(b, 22, 0x7FFFFFFF); }) },
        { "too many colours", with([&](auto& b) { put32(b, 14 + 32, 257); }) },
    };
    for (const Case& c : cases)
        EXPECT_FALSE(DecodeBmp(c.bytes)) << c.what;
    // The unchanged file has to load; otherwise the refusals above could come from a fault in the
    // fixture itself.
    EXPECT_TRUE(DecodeBmp(good));
}

TEST(BmpFileTest, WrittenMasksAndPicturesReadBackUnchanged)
{
    TempDir dir;
    // A 1-bit mask, an 8-bit picture with its table, a 24-bit picture and a
    // 32-bit surface (written as 24 bits).
    std::vector<Bitmap> bitmaps;
    bitmaps.push_back(CreateBitmap(21, 9, 1, 1, nullptr));
    BitmapInfo eight;
    eight.bmiHeader.biWidth = 21;
    eight.bmiHeader.biHeight = 9;
    eight.bmiHeader.biBitCount = 8;
    // The first channel differs in every entry, so no two indices share a colour and a mixed-up
    // table shows. The product i * 7 wraps at 256: entry 40 stores 280 - 256 = 24.
    for (int i = 0; i < 256; ++i)
        eight.bmiColors.push_back({ std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i * 7), 0 });
    bitmaps.push_back(CreateDIBSection(eight));
    BitmapInfo rgb = eight;
    rgb.bmiHeader.biBitCount = 24;
    rgb.bmiColors.clear();
    bitmaps.push_back(CreateDIBSection(rgb));
    bitmaps.push_back(CreateBitmap(21, 9, 1, 32, nullptr));
    std::mt19937 rng(5);
    // ValueMask cuts each random number to the depth of its surface, so the values stored are ones
    // that the surface can hold.
    for (Bitmap& b : bitmaps)
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 21; ++x)
                b.Surface()->SetValue(x, y, rng() & b.Surface()->ValueMask());
    // Every bitmap goes to the same file name, so a later, smaller picture also relies on the
    // writer truncating the old file.
    for (const Bitmap& b : bitmaps) {
        int bpp = b.Surface()->BitsPerPixel();
        SCOPED_TRACE(std::to_string(bpp) + " bits");
        ASSERT_TRUE(WriteBmpFile(dir.Path() / "out.bmp", b));
        Bitmap back = LoadImageFromFile(dir.Path() / "out.bmp");
        ASSERT_TRUE(back);
        EXPECT_EQ(back.Surface()->BitsPerPixel(), bpp == 32 ? 24 : bpp);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 21; ++x) {
                // Colours are compared instead of bytes, as the 32-bit surface comes back with 24
                // bits and another row layout.
                COLORREF want = b.Surface()->ValueToColor(b.Surface()->GetValue(x, y));
                ASSERT_EQ(back.Surface()->ValueToColor(back.Surface()->GetValue(x, y)), want) << x << "," << y;
            }
    }
}

TEST(BmpFileFuzzSmoke, MutatedFilesNeverCrashTheReader)
{
    std::mt19937 rng(20240601);
    std::vector<std::vector<std::uint8_t>> seeds;
    // Only the 1-bit seed is bottom-up, since 1 is the only odd depth; the other four are
    // top-down.
    for (int bpp : { 1, 4, 8, 24, 32 })
        seeds.push_back(WriteBmpFixture(RandomFixture(bpp, bpp % 2 == 0, 40, std::uint32_t(bpp))));
    int decoded = 0;
    for (int round = 0; round < 20000; ++round) {
        // The rounds take the five seeds in turn, 4000 rounds each, and damage a copy, so edits do
        // not pile up from round to round.
        std::vector<std::uint8_t> bytes = seeds[std::size_t(round) % seeds.size()];
        int edits = 1 + int(rng() % 6);
        // An edit may leave no bytes, and the loop then stops; the empty input still goes to the
        // decoder.
        for (int e = 0; e < edits && !bytes.empty(); ++e)
            MutateBytes(bytes, rng);
        Bitmap b = DecodeBmp(bytes);
        if (b) {
            ++decoded;
            ASSERT_GT(b.Surface()->Width(), 0);
        }
    }
    // Some damaged files must still load, which shows that the rounds get past the header checks
    // and reach the pixel copy.
    EXPECT_GT(decoded, 0);
}

} // namespace
} // namespace plat
