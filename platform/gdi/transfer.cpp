/*
 * Draws a rectangle by combining pattern, source and destination with a ternary raster operation,
 * where a mask may select a second operation pixel by pixel. Transfer checks its arguments, clips
 * in surface coordinates and then takes one of three ways: a loop without source, a plain row
 * copy, or the general loop. The general loop asks MapAxis which source pixels belong to each
 * destination pixel, joins them if there are several, and has Converter turn the result into a
 * destination value for ApplyRop3. Destination pixels whose source lies outside the readable area
 * keep their values.
 */
#include "platform/gdi/transfer.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/raster_ops.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace plat {

namespace {

// Source pixels are read as raw bits (1-bit sources), raw indices (4- and
// 8-bit sources that are not combined) or 0x00RRGGBB colours.
enum class Domain { Bit, Index, Rgb };

// COLORREF has red in its low byte; the result has red in bits 16-23, so 0x000000FF becomes
// 0xFF0000.
std::uint32_t ColorToRgb(COLORREF c)
{
    return std::uint32_t(GetRValue(c)) << 16 | std::uint32_t(GetGValue(c)) << 8 | std::uint32_t(GetBValue(c));
}

COLORREF RgbToColor(std::uint32_t rgb) { return RGB(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF); }

// Maps source samples to destination pixel values. Bit and index samples use a table filled once
// by the constructor; colours are converted as they come. It keeps a reference to the destination
// surface, which must outlive it.
class Converter {
public:
    Converter(const BitmapSurface& source, Domain domain, const BitmapSurface& dest, const TransferTarget& target,
        COLORREF sourceBk)
        : m_domain(domain)
        , m_dest(dest)
        , m_sourceBk(ColorToRgb(sourceBk))
    {
        // Between 1-bit surfaces the bits pass unchanged, whatever their colour tables. On deeper
        // destinations a monochrome device bitmap takes the target's text colour for 0 and
        // background colour for 1, and other 1-bit sources use their own two colours.
        if (domain == Domain::Bit) {
            if (dest.BitsPerPixel() == 1)
                m_lut = { 0, 1 };
            else if (source.IsMonochromeDevice())
                m_lut = { dest.ColorToValue(target.textColor), dest.ColorToValue(target.bkColor) };
            else
                m_lut = { FromRgb(ColorToRgb(source.ValueToColor(0))), FromRgb(ColorToRgb(source.ValueToColor(1))) };
        } else if (domain == Domain::Index) {
            m_lut.resize(std::size_t(1) << source.BitsPerPixel());
            for (std::size_t i = 0; i < m_lut.size(); ++i)
                m_lut[i] = FromRgb(ColorToRgb(source.ValueToColor(std::uint32_t(i))));
        }
    }

    std::uint32_t operator()(std::uint32_t sample)
    {
        if (m_domain != Domain::Rgb)
            return m_lut[sample];
        return FromRgb(sample);
    }

private:
    std::uint32_t FromRgb(std::uint32_t rgb)
    {
        // At these depths the pixel value is the 0x00RRGGBB colour itself.
        if (m_dest.BitsPerPixel() >= 24)
            return rgb;
        // Only an exact match with the source's background colour gives 1; every other colour
        // gives 0, however light.
        if (m_dest.IsMonochromeDevice())
            return rgb == m_sourceBk ? 1u : 0u;
        // Remembers each colour's result, so ColorToValue runs once per distinct colour.
        auto it = m_nearest.find(rgb);
        if (it == m_nearest.end())
            it = m_nearest.emplace(rgb, m_dest.ColorToValue(RgbToColor(rgb))).first;
        return it->second;
    }

    Domain m_domain;
    const BitmapSurface& m_dest;
    std::uint32_t m_sourceBk;
    std::vector<std::uint32_t> m_lut;
    std::unordered_map<std::uint32_t, std::uint32_t> m_nearest;
};

std::uint32_t ReadSample(const BitmapSurface& s, Domain domain, int x, int y)
{
    std::uint32_t v = s.GetValue(x, y);
    // Samples that will be joined bit by bit must be colours, as ANDing two table indices would
    // give an unrelated entry.
    if (domain == Domain::Rgb && s.BitsPerPixel() <= 8)
        return ColorToRgb(s.ValueToColor(v));
    return v;
}

// For each visible destination index, the source range [first, last) in
// source surface coordinates; first >= last when the source lies outside.
struct AxisMap {
    std::vector<int> first;
    std::vector<int> last;
    // Set when the axis shrinks in a combining mode; otherwise a range holds at most one pixel.
    bool combines = false;
};

// Combining 10 source pixels into 4 gives the ranges [0,2) [2,5) [5,7) [7,10), without gap or
// overlap. Otherwise the pixel under the destination pixel's centre is taken: 10 to 4 reads 1, 3,
// 6, 8, and 2 to 4 reads 0, 0, 1, 1. visibleStart counts from the unclipped edge, so clipping does
// not shift the sampling. The products are 64-bit to avoid overflow.
AxisMap MapAxis(int visibleStart, int count, int dn, int s0, int sn, bool combineWhenShrinking, int lo, int hi)
{
    AxisMap map;
    map.first.resize(std::size_t(count));
    map.last.resize(std::size_t(count));
    bool combine = combineWhenShrinking && sn > dn;
    map.combines = combine;
    for (int k = 0; k < count; ++k) {
        std::int64_t i = visibleStart + k;
        std::int64_t a, b;
        if (combine) {
            a = i * sn / dn;
            b = (i + 1) * sn / dn;
        } else {
            a = (2 * i + 1) * sn / (2 * std::int64_t(dn));
            b = a + 1;
        }
        // Ranges are cut to the readable part [lo, hi); one that falls outside ends with first
        // equal to last.
        a = std::max<std::int64_t>(a + s0, lo);
        b = std::min<std::int64_t>(b + s0, hi);
        map.first[std::size_t(k)] = int(a);
        map.last[std::size_t(k)] = int(std::max(a, b));
    }
    return map;
}

bool MaskBit(const BitmapSurface& mask, int x, int y)
{
    std::uint32_t v = mask.GetValue(x, y);
    if (!mask.IsDibSection())
        return v != 0;
    // A DIB mask counts as white where its table colour is nearer white.
    COLORREF c = mask.ValueToColor(v);
    // The weights add up to 100, so the limit is a grey of 128. Pure green (255 * 59 = 15045)
    // counts as white, pure red (7650) does not.
    return GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11 >= 128 * 100;
}

// Copies bytes when equal pixel values mean the same on both surfaces, which for 8 bits needs
// equal colour tables. Shallower pixels can start inside a byte and are refused. It checks no
// bounds, so both rectangles must already be clipped.
bool TryRowCopy(const TransferTarget& t, const Rect& visible, const BitmapSurface& src, int srcX, int srcY,
    std::uint8_t table, const TransferMask* mask)
{
    BitmapSurface& dst = *t.surface;
    if (mask || table != 0xCC || src.BitsPerPixel() != dst.BitsPerPixel())
        return false;
    int bpp = dst.BitsPerPixel();
    if (bpp < 8 || (bpp == 8 && src.ColorTable() != dst.ColorTable()))
        return false;
    int bytes = bpp / 8;
    for (int y = visible.top; y < visible.bottom; ++y) {
        const std::uint8_t* from = src.Row(srcY + (y - visible.top)) + std::size_t(srcX) * bytes;
        std::uint8_t* to = dst.Row(y) + std::size_t(visible.left) * bytes;
        std::memmove(to, from, std::size_t(visible.Width()) * bytes);
    }
    return true;
}

} // namespace

bool Transfer(const TransferTarget& t, int dx, int dy, int dw, int dh, const TransferSource* source, int sx,
    int sy, int sw, int sh, std::uint8_t table, const TransferMask* mask)
{
    if (!t.surface || dw < 0 || dh < 0)
        return false;
    bool needSource = Rop3UsesSource(table) || (mask && Rop3UsesSource(mask->backTable));
    // The caller's source size means nothing without a source; setting it to the destination size
    // lets the mask's size check below pass.
    if (!needSource) {
        sw = dw;
        sh = dh;
    } else if (!source || !source->surface || sw < 0 || sh < 0) {
        return false;
    }
    // A mask works only without stretching and must cover the whole destination rectangle, even
    // parts that will be clipped, so later MaskBit calls stay inside it. The 64-bit sums cannot
    // overflow.
    if (mask) {
        if (!mask->surface || mask->surface->BitsPerPixel() != 1 || sw != dw || sh != dh)
            return false;
        if (mask->x < 0 || mask->y < 0 || std::int64_t(mask->x) + dw > mask->surface->Width()
            || std::int64_t(mask->y) + dh > mask->surface->Height())
            return false;
    }
    // An empty transfer succeeds without drawing. Returning here also keeps a zero size out of the
    // divisions in MapAxis.
    if (dw == 0 || dh == 0 || (needSource && (sw == 0 || sh == 0)))
        return true;

    BitmapSurface& dst = *t.surface;
    // full stays unclipped because source and mask offsets are measured from its corner; visible
    // is the part that may be written.
    Rect full { dx + t.origin.x, dy + t.origin.y, dx + t.origin.x + dw, dy + t.origin.y + dh };
    Rect visible = full.Intersect(t.clip).Intersect(dst.Bounds());
    if (visible.IsEmpty())
        return true;

    // ApplyRop3 works on 32 bits and can set bits above the pixel's depth, as table 0xFF does, so
    // results are masked before they are stored.
    std::uint32_t valueMask = dst.ValueMask();
    std::uint32_t patternValue = dst.ColorToValue(t.pattern);
    bool needDest = Rop3UsesDestination(table) || (mask && Rop3UsesDestination(mask->backTable));
    bool combine = t.stretchMode == BLACKONWHITE || t.stretchMode == WHITEONBLACK;
    // With AND one 0 sample among ones gives 0; with OR one 1 among zeros gives 1.
    bool useAnd = t.stretchMode != WHITEONBLACK;

    // Neither operation depends on the source here, so the 0 passed for it does not affect the
    // result.
    if (!needSource) {
        for (int y = visible.top; y < visible.bottom; ++y) {
            for (int x = visible.left; x < visible.right; ++x) {
                std::uint32_t d = needDest ? dst.GetValue(x, y) : 0;
                std::uint8_t op = table;
                if (mask && !MaskBit(*mask->surface, mask->x + (x - full.left), mask->y + (y - full.top)))
                    op = mask->backTable;
                dst.SetValue(x, y, ApplyRop3(op, patternValue, 0, d) & valueMask);
            }
        }
        return true;
    }

    const BitmapSurface& src = *source->surface;
    Rect readable = source->bounds.Intersect(src.Bounds());
    int s0x = sx + source->origin.x;
    int s0y = sy + source->origin.y;

    if (sw == dw && sh == dh) {
        // Unstretched: clip the source and shift the destination with it.
        Rect srcRect { s0x + (visible.left - full.left), s0y + (visible.top - full.top), 0, 0 };
        srcRect.right = srcRect.left + visible.Width();
        srcRect.bottom = srcRect.top + visible.Height();
        Rect srcVisible = srcRect.Intersect(readable);
        if (srcVisible.IsEmpty())
            return true;
        // With a source starting at -3, width 10 and readable columns from 0, srcRect is -3 to 7
        // and srcVisible 0 to 7. A destination at 0 to 10 then shrinks to 3 to 10.
        visible = Rect { visible.left + (srcVisible.left - srcRect.left), visible.top + (srcVisible.top - srcRect.top),
            visible.left + (srcVisible.right - srcRect.left), visible.top + (srcVisible.bottom - srcRect.top) };
        if (TryRowCopy(t, visible, src, srcVisible.left, srcVisible.top, table, mask))
            return true;
    }

    AxisMap xs = MapAxis(visible.left - full.left, visible.Width(), dw, s0x, sw, combine, readable.left, readable.right);
    AxisMap ys = MapAxis(visible.top - full.top, visible.Height(), dh, s0y, sh, combine, readable.top, readable.bottom);

    // Bits can be joined as they are, but indices cannot, so a combining 4- or 8-bit source is
    // read as colours.
    Domain domain = src.BitsPerPixel() == 1 ? Domain::Bit
        : (src.BitsPerPixel() <= 8 && !(xs.combines || ys.combines)) ? Domain::Index
                                                                     : Domain::Rgb;
    Converter convert(src, domain, dst, t, source->bkColor);
    auto join = [useAnd](std::uint32_t a, std::uint32_t b) { return useAnd ? (a & b) : (a | b); };

    // Source columns that any visible destination pixel reads.
    int spanFirst = readable.right, spanLast = readable.left;
    // The bounds start crossed over, so they stay that way if no column has a source pixel.
    for (std::size_t k = 0; k < xs.first.size(); ++k) {
        if (xs.first[k] < xs.last[k]) {
            spanFirst = std::min(spanFirst, xs.first[k]);
            spanLast = std::max(spanLast, xs.last[k]);
        }
    }
    if (spanFirst >= spanLast)
        return true;
    std::vector<std::uint32_t> row;
    std::vector<std::uint8_t> bytes;
    // Holds one joined sample per source column, with spanFirst at index 0.
    if (xs.combines)
        row.resize(std::size_t(spanLast - spanFirst));

    for (int j = 0; j < visible.Height(); ++j) {
        int ya = ys.first[std::size_t(j)], yb = ys.last[std::size_t(j)];
        if (ya >= yb)
            continue;
        int y = visible.top + j;
        if (xs.combines && domain == Domain::Bit) {
            // 1-bit rows combine a byte (eight pixels) at a time.
            int b0 = spanFirst >> 3, b1 = (spanLast + 7) >> 3;
            // For columns 10 to 19, b0 is 1 and b1 is 3, so bytes 1 and 2 are joined. Column 10 is
            // then bit 5 of the first one.
            bytes.assign(src.Row(ya) + b0, src.Row(ya) + b1);
            for (int r = ya + 1; r < yb; ++r) {
                const std::uint8_t* more = src.Row(r) + b0;
                for (int b = 0; b < b1 - b0; ++b)
                    bytes[std::size_t(b)] = useAnd ? (bytes[std::size_t(b)] & more[b]) : (bytes[std::size_t(b)] | more[b]);
            }
            for (int c = spanFirst; c < spanLast; ++c)
                row[std::size_t(c - spanFirst)] = (bytes[std::size_t((c >> 3) - b0)] >> (7 - (c & 7))) & 1;
        } else if (xs.combines) {
            // Joining the rows once per column leaves only the join across columns for each
            // destination pixel.
            for (int c = spanFirst; c < spanLast; ++c) {
                std::uint32_t s = ReadSample(src, domain, c, ya);
                for (int r = ya + 1; r < yb; ++r)
                    s = join(s, ReadSample(src, domain, c, r));
                row[std::size_t(c - spanFirst)] = s;
            }
        }
        for (int k = 0; k < visible.Width(); ++k) {
            int xa = xs.first[std::size_t(k)], xb = xs.last[std::size_t(k)];
            if (xa >= xb)
                continue;
            std::uint32_t s;
            if (xs.combines) {
                s = row[std::size_t(xa - spanFirst)];
                for (int c = xa + 1; c < xb; ++c)
                    s = join(s, row[std::size_t(c - spanFirst)]);
            } else {
                s = ReadSample(src, domain, xa, ya);
                // The rows may still combine when the columns do not.
                for (int r = ya + 1; r < yb; ++r)
                    s = join(s, ReadSample(src, domain, xa, r));
            }
            int x = visible.left + k;
            // Converted only after joining, so the stretch mode acts on source samples and the
            // raster operation on destination values.
            std::uint32_t sv = convert(s);
            std::uint32_t d = needDest ? dst.GetValue(x, y) : 0;
            std::uint8_t op = table;
            if (mask && !MaskBit(*mask->surface, mask->x + (x - full.left), mask->y + (y - full.top)))
                op = mask->backTable;
            dst.SetValue(x, y, ApplyRop3(op, patternValue, sv, d) & valueMask);
        }
    }
    return true;
}

} // namespace plat
