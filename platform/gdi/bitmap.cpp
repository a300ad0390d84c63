/*
 * Builds pixel surfaces, reads and writes their pixels at five depths, and converts DIB bits into
 * them. The Create functions pass through MakeSurface, which turns a refused depth, a refused size
 * or a failed allocation into the null bitmap. Pixel access works on raw values, and ValueToColor
 * and ColorToValue translate between those values and colours through the surface's table.
 * CopyDibBitsInto joins the two: it reads file rows in either order and writes them top-down into
 * an existing surface.
 */
#include "platform/gdi/bitmap.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_constants.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>

namespace plat {

namespace {

// Rounds the row up to whole 16-bit words. 13 pixels at 1 bit give (13 + 15) / 16 = 1 word, so 2
// bytes; 3 pixels at 24 bits give 87 / 16 = 5 words, so 10 bytes.
int DeviceStride(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }

bool IsSupportedDepth(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24 || bpp == 32; }

// The sides are checked before the product is formed, which keeps the multiplication small. The
// 4-byte DIB row length is used for device bitmaps too; their 2-byte padding never makes a longer
// row.
bool SizeAllowed(int width, int height, int bpp)
{
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
        return false;
    return DibRowBytes(width, bpp) * height <= kMaxBitmapBytes;
}

std::vector<RgbQuad> MonochromeTable() { return { RgbQuad { 0, 0, 0, 0 }, RgbQuad { 255, 255, 255, 0 } }; }

// Callers get a null pointer for every refusal here, so they need no exception handling for a lack
// of memory. The constructor checks nothing itself, so sizes from outside have to come this way.
std::shared_ptr<BitmapSurface> MakeSurface(int width, int height, int bpp, bool isDib,
    std::vector<RgbQuad> colors)
{
    if (!IsSupportedDepth(bpp) || !SizeAllowed(width, height, bpp))
        return nullptr;
    try {
        return std::make_shared<BitmapSurface>(width, height, bpp, isDib, std::move(colors));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

BitmapSurface::BitmapSurface(int width, int height, int bitsPerPixel, bool isDib, std::vector<RgbQuad> colors)
    : m_width(width)
    , m_height(height)
    , m_bpp(bitsPerPixel)
    , m_stride(isDib ? int(DibRowBytes(width, bitsPerPixel)) : DeviceStride(width, bitsPerPixel))
    , m_isDib(isDib)
{
    // The table ends up with exactly 2^bpp entries: a short one is filled up with default entries,
    // a long one is cut. A monochrome device bitmap ignores the colours passed in.
    if (bitsPerPixel <= 8) {
        if (!isDib && bitsPerPixel == 1)
            colors = MonochromeTable();
        colors.resize(std::size_t(1) << bitsPerPixel);
        m_colors = std::move(colors);
    }
    m_bits.assign(std::size_t(m_stride) * std::size_t(height), 0);
}

void BitmapSurface::SetColorTable(std::vector<RgbQuad> colors)
{
    // A monochrome device bitmap keeps its black and white table, and deep surfaces have none, so
    // the call changes nothing for them.
    if (m_bpp > 8 || IsMonochromeDevice())
        return;
    // Keeping 2^bpp entries means that every value GetValue returns has an entry in the table.
    colors.resize(std::size_t(1) << m_bpp);
    m_colors = std::move(colors);
}

std::uint32_t BitmapSurface::ValueMask() const
{
    // At 4 bits this is (1 << 4) - 1 = 0x0F. 32-bit pixels use only 24 bits, so they share the
    // mask of the 24-bit ones.
    return m_bpp >= 24 ? 0x00FFFFFFu : (1u << m_bpp) - 1;
}

// Does not check x and y; the caller keeps them inside Bounds. At 1 bit, x = 10 is in byte 1 and
// is shifted down by 7 - 2 = 5. At 4 bits, x = 5 is the low nibble of byte 2.
std::uint32_t BitmapSurface::GetValue(int x, int y) const
{
    const std::uint8_t* row = Row(y);
    switch (m_bpp) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8:
        return row[x];
    case 24: {
        const std::uint8_t* p = row + 3 * x;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    }
    default: {
        std::uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        return v & 0x00FFFFFFu;
    }
    }
}

// Takes the same unchecked coordinates as GetValue. Bits of value beyond the depth are dropped,
// and below 8 bits the other pixels in the byte are kept: x = 10 at 1 bit touches only mask 0x80
// >> 2 = 0x20 of byte 1.
void BitmapSurface::SetValue(int x, int y, std::uint32_t value)
{
    std::uint8_t* row = Row(y);
    switch (m_bpp) {
    case 1: {
        std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
        if (value & 1)
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= std::uint8_t(~bit);
        break;
    }
    case 4: {
        std::uint8_t& b = row[x >> 1];
        if (x & 1)
            b = std::uint8_t((b & 0xF0) | (value & 0x0F));
        else
            b = std::uint8_t((b & 0x0F) | ((value & 0x0F) << 4));
        break;
    }
    case 8:
        row[x] = std::uint8_t(value);
        break;
    case 24: {
        std::uint8_t* p = row + 3 * x;
        p[0] = std::uint8_t(value);
        p[1] = std::uint8_t(value >> 8);
        p[2] = std::uint8_t(value >> 16);
        break;
    }
    default: {
        std::uint32_t v = value & 0x00FFFFFFu;
        std::memcpy(row + 4 * x, &v, 4);
        break;
    }
    }
}

COLORREF BitmapSurface::ValueToColor(std::uint32_t value) const
{
    if (m_bpp <= 8) {
        if (value >= m_colors.size())
            return RGB(0, 0, 0);
        const RgbQuad& q = m_colors[value];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    // Red is the high byte of a pixel value but the low byte of a COLORREF, so the channels are
    // taken apart and put together again. 0x00FF8000 becomes red 255, green 128, blue 0.
    return RGB(int(value >> 16) & 0xFF, int(value >> 8) & 0xFF, int(value) & 0xFF);
}

std::uint32_t BitmapSurface::ColorToValue(COLORREF color) const
{
    int r = GetRValue(color);
    int g = GetGValue(color);
    int b = GetBValue(color);
    if (m_bpp > 8)
        return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
    // Searches the table for the smallest squared distance, where -1 means that nothing has been
    // compared yet. In a black and white table, grey 128 is 3 * 128 * 128 = 49152 from black and 3
    // * 127 * 127 = 48387 from white, so it becomes 1. On a tie the lower index wins, because only
    // a strictly smaller distance replaces the best.
    std::uint32_t best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        const RgbQuad& q = m_colors[i];
        long dr = q.rgbRed - r, dg = q.rgbGreen - g, db = q.rgbBlue - b;
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = std::uint32_t(i);
            if (d == 0)
                break;
        }
    }
    return best;
}

void BitmapSurface::ReadRowRgb(int y, std::vector<std::uint32_t>& out) const
{
    out.resize(std::size_t(m_width));
    // 32-bit rows are read straight from their blue, green and red bytes, giving the same result
    // as the general path below without two conversions per pixel.
    if (m_bpp == 32) {
        const std::uint8_t* row = Row(y);
        for (int x = 0; x < m_width; ++x)
            out[std::size_t(x)] = std::uint32_t(row[4 * x + 2]) << 16 | std::uint32_t(row[4 * x + 1]) << 8 | row[4 * x];
        return;
    }
    for (int x = 0; x < m_width; ++x) {
        COLORREF c = ValueToColor(GetValue(x, y));
        out[std::size_t(x)] = std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | GetBValue(c);
    }
}

Size Bitmap::GetSize() const
{
    if (!m_surface)
        return {};
    return { m_surface->Width(), m_surface->Height() };
}

bool Bitmap::GetBitmap(BITMAP* out) const
{
    if (!m_surface || !out)
        return false;
    out->bmType = 0;
    out->bmWidth = m_surface->Width();
    out->bmHeight = m_surface->Height();
    out->bmWidthBytes = m_surface->Stride();
    out->bmPlanes = 1;
    out->bmBitsPixel = m_surface->BitsPerPixel();
    return true;
}

long Bitmap::GetBitmapBits(long count, void* bits) const
{
    if (!m_surface || !bits || count <= 0)
        return 0;
    auto all = m_surface->Bits();
    // The copy is cut at the end of the pixels, and a count that is not a multiple of the stride
    // ends in the middle of a row.
    std::size_t n = std::min<std::size_t>(std::size_t(count), all.size());
    std::memcpy(bits, all.data(), n);
    return long(n);
}

long Bitmap::SetBitmapBits(long count, const void* bits)
{
    if (!m_surface || !bits || count <= 0)
        return 0;
    auto all = m_surface->Bits();
    std::size_t n = std::min<std::size_t>(std::size_t(count), all.size());
    std::memcpy(all.data(), bits, n);
    return long(n);
}

// No buffer size is passed, so bits must hold at least stride * height bytes. Depths of 4 and 8
// bits give the null bitmap here, although surfaces support them.
Bitmap CreateBitmap(int width, int height, unsigned planes, unsigned bitsPerPixel, const void* bits)
{
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32))
        return {};
    auto surface = MakeSurface(width, height, int(bitsPerPixel), false, {});
    if (!surface)
        return {};
    if (bits) {
        auto all = surface->Bits();
        std::memcpy(all.data(), bits, all.size());
        if (bitsPerPixel == 32) {
            // The unused top byte of 32-bit pixels stays 0.
            for (int y = 0; y < height; ++y) {
                std::uint8_t* row = surface->Row(y);
                for (int x = 0; x < width; ++x)
                    row[4 * x + 3] = 0;
            }
        }
    }
    return Bitmap(std::move(surface));
}

Bitmap CreateCompatibleBitmap(const DC& dc, int width, int height)
{
    return Bitmap(MakeSurface(width, height, dc.CompatibleBitsPerPixel(), false, {}));
}

Bitmap CreateDIBSection(const BitmapInfo& info)
{
    const BitmapInfoHeader& h = info.bmiHeader;
    if (!IsSupportedDib(h))
        return {};
    // The sign of biHeight only tells the row order of stored bits. The section holds its rows
    // top-down either way, so just the magnitude is kept.
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    std::vector<RgbQuad> colors = info.bmiColors;
    if (h.biBitCount > 8)
        colors.clear();
    return Bitmap(MakeSurface(h.biWidth, height, h.biBitCount, true, std::move(colors)));
}

// All checks come before the first write, so a false result leaves the target untouched.
bool CopyDibBitsInto(BitmapSurface& target, const BitmapInfo& info, std::span<const std::uint8_t> bits)
{
    const BitmapInfoHeader& h = info.bmiHeader;
    if (!IsSupportedDib(h))
        return false;
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (h.biWidth != target.Width() || height != target.Height())
        return false;
    std::int64_t rowBytes = DibRowBytes(h.biWidth, h.biBitCount);
    if (std::int64_t(bits.size()) < rowBytes * height)
        return false;

    // A view of the DIB bits as a surface, to read its pixels the same way.
    BitmapSurface source(1, 1, h.biBitCount, true, info.bmiColors);
    // Rows can be copied as bytes only if equal values mean equal colours. Up to 8 bits that needs
    // equal tables as well as equal depths, since the same index could otherwise show another
    // colour.
    bool sameFormat = target.BitsPerPixel() == h.biBitCount
        && (h.biBitCount > 8 || target.ColorTable() == source.ColorTable());

    // Up to 8 bits, each source index is matched to a target value once, here, so the pixel loop
    // needs no colour search.
    std::vector<std::uint32_t> lut;
    if (h.biBitCount <= 8) {
        lut.resize(std::size_t(1) << h.biBitCount);
        for (std::size_t i = 0; i < lut.size(); ++i)
            lut[i] = target.ColorToValue(source.ValueToColor(std::uint32_t(i)));
    }
    // Remembers the nearest index of each colour already met, as ColorToValue scans the table and
    // pictures repeat their colours.
    std::unordered_map<std::uint32_t, std::uint32_t> nearest;

    for (int y = 0; y < height; ++y) {
        // A positive height means that the last row is stored first: with 7 rows, y = 0 reads file
        // row 6 and y = 6 reads file row 0.
        int fileRow = h.biHeight > 0 ? height - 1 - y : y;
        const std::uint8_t* src = bits.data() + rowBytes * fileRow;
        if (sameFormat) {
            // The paddings can differ: 13 pixels at 1 bit take 4 bytes in a DIB but 2 in a device
            // bitmap. The shorter row still holds every pixel, and copying more would run into the
            // next row.
            std::size_t n = std::min<std::size_t>(std::size_t(rowBytes), std::size_t(target.Stride()));
            std::memcpy(target.Row(y), src, n);
            if (h.biBitCount == 32)
                for (int x = 0; x < h.biWidth; ++x)
                    target.Row(y)[4 * x + 3] = 0;
            continue;
        }
        for (int x = 0; x < h.biWidth; ++x) {
            std::uint32_t v;
            switch (h.biBitCount) {
            case 1:
                v = lut[(src[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                v = lut[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)];
                break;
            case 8:
                v = lut[src[x]];
                break;
            default: {
                const std::uint8_t* p = src + (h.biBitCount == 24 ? 3 : 4) * x;
                std::uint32_t rgb = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
                if (target.BitsPerPixel() > 8) {
                    v = rgb;
                } else {
                    auto it = nearest.find(rgb);
                    if (it == nearest.end())
                        it = nearest.emplace(rgb, target.ColorToValue(RGB(p[2], p[1], p[0]))).first;
                    v = it->second;
                }
                break;
            }
            }
            target.SetValue(x, y, v);
        }
    }
    return true;
}

Bitmap CreateDIBitmap(const DC& dc, const BitmapInfoHeader& header, std::uint32_t init,
    const void* bits, std::size_t bitsSize, const BitmapInfo& info, int usage)
{
    if (usage != DIB_RGB_COLORS || !IsSupportedDib(header))
        return {};
    int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    Bitmap bitmap = CreateCompatibleBitmap(dc, header.biWidth, height);
    if (!bitmap)
        return {};
    // Without CBM_INIT the bitmap stays zeroed, and bits and info are not looked at.
    if (init & CBM_INIT) {
        if (!bits)
            return {};
        // The size comes from header, while depth and colours come from info. Putting the header's
        // size into the copy makes it agree with the new bitmap, which CopyDibBitsInto requires.
        BitmapInfo described = info;
        described.bmiHeader.biWidth = header.biWidth;
        described.bmiHeader.biHeight = header.biHeight;
        if (!CopyDibBitsInto(*bitmap.Surface(), described,
                { static_cast<const std::uint8_t*>(bits), bitsSize }))
            return {};
    }
    return bitmap;
}

} // namespace plat
