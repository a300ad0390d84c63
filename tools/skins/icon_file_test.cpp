/*
 * Checks the icon encoder by taking its output apart again. ReadIcon verifies the header fields,
 * then wraps each plane's rows in a BMP header of its own and decodes it, so that the result can
 * be compared pixel by pixel with the bitmaps drawn by Drawn. A second test feeds in pairs that
 * the encoder must answer with an empty vector.
 */
#include "tools/skins/icon_file.h"

#include "tools/skins/skin_canvas.h"

#include "platform/gdi/bmp_file.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace skins {
namespace {

// Goes from the last byte down to the first, so that the first ends up lowest: bytes 28 00 00 00
// (hex) give 40.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b[at + std::size_t(i)];
    return v;
}

void PutLe(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// The two planes of an icon file as BMP files: each plane's rows behind a
// file header and an info header of its own height and depth.
struct Planes {
    plat::Bitmap picture;
    plat::Bitmap mask;
};

// Uses EXPECT because googletest's ASSERT macros cannot return from a function that has a result.
// The sides are read as plain bytes, so this serves icons below 256 pixels, where the byte is the
// size itself.
Planes ReadIcon(const std::vector<std::uint8_t>& icon)
{
    // 62 is the 22 bytes of directory plus the 40 of the info header.
    EXPECT_GE(icon.size(), 62u);
    EXPECT_EQ(Le(icon, 0, 2), 0u);
    EXPECT_EQ(Le(icon, 2, 2), 1u);
    EXPECT_EQ(Le(icon, 4, 2), 1u);
    int w = icon[6];
    int h = icon[7];
    std::size_t size = Le(icon, 14, 4);
    std::size_t offset = Le(icon, 18, 4);
    EXPECT_EQ(offset + size, icon.size());
    EXPECT_EQ(int(Le(icon, offset + 4, 4)), w);
    EXPECT_EQ(int(Le(icon, offset + 8, 4)), 2 * h);
    EXPECT_EQ(Le(icon, offset + 14, 2), 24u);
    // Rows are padded to 4 bytes. At 32 x 32 a colour row takes 96 bytes and a mask row 4, so the
    // planes take 3072 and 128 bytes.
    std::size_t colourRows = std::size_t(((w * 24 + 31) / 32) * 4 * h);
    std::size_t maskRows = std::size_t(((w + 31) / 32) * 4 * h);
    EXPECT_EQ(size, 40 + colourRows + maskRows);

    // Builds a BMP in memory: 14 + 40 header bytes, the colour table, then rows copied unchanged
    // from the icon. The positive height marks them as bottom-up.
    auto bmp = [&](int bits, std::size_t rowsAt, std::size_t rows, std::vector<std::uint8_t> table) {
        std::vector<std::uint8_t> file(54 + table.size() + rows);
        file[0] = 'B';
        file[1] = 'M';
        PutLe(file, 2, std::uint32_t(file.size()), 4);
        PutLe(file, 10, std::uint32_t(54 + table.size()), 4);
        PutLe(file, 14, 40, 4);
        PutLe(file, 18, std::uint32_t(w), 4);
        PutLe(file, 22, std::uint32_t(h), 4);
        PutLe(file, 26, 1, 2);
        PutLe(file, 28, std::uint32_t(bits), 2);
        std::copy(table.begin(), table.end(), file.begin() + 54);
        std::copy_n(icon.begin() + std::ptrdiff_t(rowsAt), rows, file.begin() + std::ptrdiff_t(54 + table.size()));
        return plat::DecodeBmp(file);
    };
    std::size_t pixels = offset + 40;
    // The mask follows the colour rows directly. Its table makes value 0 black and 1 white, four
    // bytes an entry.
    return { bmp(24, pixels, colourRows, {}), bmp(1, pixels + colourRows, maskRows, { 0, 0, 0, 0, 255, 255, 255, 0 }) };
}

// The same rectangle, columns 3 to 19 and rows 4 to 29, is drawn in picture and mask. It lies off
// centre, so a plane stored upside down would fail the comparison.
plat::Bitmap Drawn(int w, int h, int bits, bool mask)
{
    SkinCanvas canvas(w, h, bits);
    canvas.Fill(canvas.Bounds(), mask ? plat::RGB(255, 255, 255) : plat::RGB(10, 20, 30));
    canvas.Fill({ 3, 4, 20, 30 }, mask ? plat::RGB(0, 0, 0) : plat::RGB(200, 100, 50));
    return canvas.TakeBitmap();
}

TEST(IconFile, HoldsThePictureAndTheMaskRowForRow)
{
    plat::Bitmap picture = Drawn(32, 32, 24, false);
    plat::Bitmap mask = Drawn(32, 32, 1, true);
    Planes planes = ReadIcon(EncodeIcon(picture, mask));
    ASSERT_TRUE(planes.picture);
    ASSERT_TRUE(planes.mask);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(planes.picture.Surface()->GetValue(x, y), picture.Surface()->GetValue(x, y)) << x << ", " << y;
            ASSERT_EQ(planes.mask.Surface()->GetValue(x, y), mask.Surface()->GetValue(x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(planes.mask.Surface()->GetValue(0, 0), 1u);   // transparent around the drawing
    EXPECT_EQ(planes.mask.Surface()->GetValue(10, 10), 0u);
}

TEST(IconFile, RefusesPlanesThatDoNotMatch)
{
    struct Case {
        plat::Bitmap picture;
        plat::Bitmap mask;
        const char* why;
    };
    // Each pair breaks a single rule, so a check that is dropped shows up under its own name. The
    // 300-wide pair matches in size and depth and fails on the width limit alone.
    const Case cases[] = {
        { Drawn(32, 32, 1, false), Drawn(32, 32, 1, true), "picture of 1 bit" },
        { Drawn(32, 32, 24, false), Drawn(32, 32, 24, true), "mask of 24 bits" },
        { Drawn(32, 32, 24, false), Drawn(32, 16, 1, true), "sizes differ" },
        { Drawn(300, 32, 24, false), Drawn(300, 32, 1, true), "wider than 256" },
        { plat::Bitmap(), Drawn(32, 32, 1, true), "no picture" },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(EncodeIcon(c.picture, c.mask).empty()) << c.why;
}

} // namespace
} // namespace skins
