// Bitmaps: device-dependent bitmaps (CreateBitmap, CreateCompatibleBitmap,
// CreateDIBitmap) and device-independent sections (CreateDIBSection, BMP
// files loaded as DIB sections) of 1, 4, 8, 24 or 32 bits per pixel.
//
// Ownership: a Bitmap is a handle that shares its pixels. Copying a handle
// copies the reference, as copying an HBITMAP does; the pixels go away when
// the last handle (including a device context that has the bitmap selected,
// or the clipboard) lets go, so a bitmap can never be freed while it is in
// use. DeleteObject is resetting the handle. An empty handle is the null
// bitmap that failed calls return.
//
// Pixels are held top-down whatever the source; rows of device bitmaps are
// padded to 2 bytes and rows of DIB sections to 4 bytes, as the platform
// reports them in BITMAP::bmWidthBytes. Pixel values: indices for 1, 4 and 8
// bits (the most significant bit or nibble is the leftmost pixel), 0x00RRGGBB
// for 24 bits (stored blue, green, red) and 32 bits (stored as a little-endian
// word with the top byte 0).
//
// Colours: a 1-bit device bitmap is monochrome, black for 0 and white for 1,
// and takes the text and background colours of a device context when it is
// copied to a colour surface; DIB sections of 1, 4 and 8 bits carry their own
// colour table and are converted through it.
#pragma once

#include "platform/gdi/dib_info.h"
#include "platform/gdi/gdi_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace plat {

class DC;

// What GetObject reports of a bitmap.
struct BITMAP {
    int bmType = 0;
    int bmWidth = 0;
    int bmHeight = 0;
    int bmWidthBytes = 0;
    int bmPlanes = 1;
    int bmBitsPixel = 0;
};

class BitmapSurface {
public:
    BitmapSurface(int width, int height, int bitsPerPixel, bool isDib, std::vector<RgbQuad> colors);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bpp; }
    int Stride() const { return m_stride; }
    bool IsDibSection() const { return m_isDib; }
    // A 1-bit device bitmap: converted by text and background colours.
    bool IsMonochromeDevice() const { return m_bpp == 1 && !m_isDib; }
    Rect Bounds() const { return { 0, 0, m_width, m_height }; }

    std::uint8_t* Row(int y) { return m_bits.data() + std::size_t(y) * std::size_t(m_stride); }
    const std::uint8_t* Row(int y) const { return m_bits.data() + std::size_t(y) * std::size_t(m_stride); }
    std::span<std::uint8_t> Bits() { return m_bits; }
    std::span<const std::uint8_t> Bits() const { return m_bits; }

    // The colour table (1, 4 and 8 bits): the DIB's own, or black and white
    // for a monochrome device bitmap. Empty for 24 and 32 bits.
    const std::vector<RgbQuad>& ColorTable() const { return m_colors; }
    void SetColorTable(std::vector<RgbQuad> colors);

    std::uint32_t GetValue(int x, int y) const;
    void SetValue(int x, int y, std::uint32_t value);

    // The colour of a pixel value (an index past the table is black) and the
    // pixel value nearest to a colour.
    COLORREF ValueToColor(std::uint32_t value) const;
    std::uint32_t ColorToValue(COLORREF color) const;
    // The 0x00RRGGBB colours of row y, one per pixel.
    void ReadRowRgb(int y, std::vector<std::uint32_t>& out) const;
    // All bits of a pixel value of this depth.
    std::uint32_t ValueMask() const;

private:
    int m_width;
    int m_height;
    int m_bpp;
    int m_stride;
    bool m_isDib;
    std::vector<RgbQuad> m_colors;
    std::vector<std::uint8_t> m_bits;
};

class Bitmap {
public:
    Bitmap() = default;
    explicit Bitmap(std::shared_ptr<BitmapSurface> surface) : m_surface(std::move(surface)) { }

    explicit operator bool() const { return m_surface != nullptr; }
    BitmapSurface* Surface() const { return m_surface.get(); }
    Size GetSize() const;

    // CBitmap::GetBitmap / GetObject: false for the null bitmap.
    bool GetBitmap(BITMAP* out) const;
    // Copies rows (top-down, bmWidthBytes each) out of or into the bitmap;
    // returns the number of bytes copied, at most count.
    long GetBitmapBits(long count, void* bits) const;
    long SetBitmapBits(long count, const void* bits);

    void DeleteObject() { m_surface.reset(); }

    friend bool operator==(const Bitmap& a, const Bitmap& b) { return a.m_surface == b.m_surface; }

private:
    std::shared_ptr<BitmapSurface> m_surface;
};

// A device bitmap of 1, 24 or 32 bits per pixel, one plane. bits (may be
// null for a zeroed bitmap) holds the rows top-down, each padded to 2 bytes.
Bitmap CreateBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel, const void* bits);

// A device bitmap in the format of what the device context draws on: the
// bitmap selected into a memory device context (a new memory device context
// holds a 1 x 1 monochrome bitmap, so this gives a monochrome bitmap), or
// the device's own format for window and printer device contexts. Zeroed.
Bitmap CreateCompatibleBitmap(const DC& dc, int width, int height);

// A device-independent section of the header's size and depth with its
// colour table, zeroed.
Bitmap CreateDIBSection(const BitmapInfo& info);

// A device bitmap compatible with the device context (as
// CreateCompatibleBitmap), initialised from DIB bits when init is CBM_INIT.
// The bits are checked against bitsSize.
Bitmap CreateDIBitmap(const DC& dc, const BitmapInfoHeader& header, std::uint32_t init,
    const void* bits, std::size_t bitsSize, const BitmapInfo& info, int usage);

// Copies DIB bits (bottom-up or top-down as the header says) into a surface
// of the same size, converting colours. False when the bits are too short.
bool CopyDibBitsInto(BitmapSurface& target, const BitmapInfo& info, std::span<const std::uint8_t> bits);

} // namespace plat
