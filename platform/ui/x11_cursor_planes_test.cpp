#include "platform/ui/x11_cursor_planes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace plat {
namespace {

// A 1-bit device bitmap of one row: '1' white, '0' black.
Bitmap Row(const char* bits)
{
    int width = int(std::strlen(bits));
    Bitmap b = CreateBitmap(width, 1, 1, 1, nullptr);
    for (int x = 0; x < width; ++x)
        b.Surface()->SetValue(x, 0, bits[x] == '1' ? 1 : 0);
    return b;
}

TEST(X11CursorPlanesTest, MaskAndPictureGiveWhatShowsAndItsColour)
{
    // mask, picture: 0 0 black, 0 1 white, 1 0 screen, 1 1 inverted (black).
    CursorObject cursor;
    cursor.mask = Row("0011" "0011" "1");
    cursor.image = Row("0101" "0101" "0");
    cursor.hotSpot = { 6, 0 };
    std::optional<X11CursorPlanes> planes = CursorPlanesFor(cursor);
    ASSERT_TRUE(planes);
    EXPECT_EQ(planes->width, 9);
    EXPECT_EQ(planes->bytesPerRow, 2);
    const bool shows[] = { true, true, false, true, true, true, false, true, false };
    const bool white[] = { false, true, false, false, false, true, false, false, false };
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(planes->MaskBit(x, 0), shows[x]) << x;
        EXPECT_EQ(planes->SourceBit(x, 0), white[x]) << x;
    }
    // X bitmaps put the leftmost pixel in the lowest bit.
    EXPECT_EQ(planes->mask[0], 0b10111011);
    EXPECT_EQ(planes->hotSpot, (Point { 6, 0 }));
}

TEST(X11CursorPlanesTest, PicturesThatMakeNoCursor)
{
    CursorObject system;
    system.systemId = IDC_ARROW;
    EXPECT_FALSE(CursorPlanesFor(system)); // no picture: the server's own arrow

    CursorObject mismatched;
    mismatched.image = Row("0101");
    mismatched.mask = Row("01");
    EXPECT_FALSE(CursorPlanesFor(mismatched));

    CursorObject huge;
    huge.image = CreateBitmap(kMaxX11CursorSize + 1, 2, 1, 1, nullptr);
    EXPECT_FALSE(CursorPlanesFor(huge));

    // Without a mask every pixel shows; a hot spot outside is pulled in.
    CursorObject opaque;
    opaque.image = Row("10");
    opaque.hotSpot = { 40, -3 };
    std::optional<X11CursorPlanes> planes = CursorPlanesFor(opaque);
    ASSERT_TRUE(planes);
    EXPECT_TRUE(planes->MaskBit(0, 0) && planes->MaskBit(1, 0));
    EXPECT_TRUE(planes->SourceBit(0, 0));
    EXPECT_FALSE(planes->SourceBit(1, 0));
    EXPECT_EQ(planes->hotSpot, (Point { 1, 0 }));
}

} // namespace
} // namespace plat
