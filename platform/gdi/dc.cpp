/*
 * Carries out device-context calls by turning logical coordinates and the selected state into
 * writes on one target surface. Block transfers and rectangle fills pack the state into a
 * TransferTarget and hand it to Transfer, while lines, outlines and polygons collect pixels in a
 * ScanCoverage that FillCoverage paints through the binary raster operation. Text writes its glyph
 * pixels directly. The target and its clip box are worked out afresh for a drawing call, because
 * another bitmap may have been selected or a document's page surface may have changed. Painting
 * needs a non-null target, which the public methods check first.
 */
#include "platform/gdi/dc.h"

#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/raster_ops.h"
#include "platform/gdi/realized_font.h"
#include "platform/gdi/scan_coverage.h"
#include "platform/gdi/screen.h"
#include "platform/gdi/transfer.h"
#include "platform/text/code_page_conversion.h"

#include <algorithm>
#include <vector>

namespace plat {

namespace {

// One logPixels value serves both axes. The physical sizes are not set here and keep the defaults
// of DeviceCaps.
DeviceCaps ScreenCaps()
{
    ScreenInfo screen = GetScreenInfo();
    DeviceCaps caps;
    caps.horzRes = screen.width;
    caps.vertRes = screen.height;
    caps.bitsPixel = screen.bitsPerPixel;
    caps.logPixelsX = screen.logPixels;
    caps.logPixelsY = screen.logPixels;
    return caps;
}


} // namespace

// Sets the drawing state that the three kinds share. The factory functions then supply the
// capabilities and the bitmap or device, so the object has nothing to draw on until one of them
// has finished.
DC::DC(DcKind kind)
    : m_kind(kind)
    , m_pen(Pen::Stock(BLACK_PEN))
    , m_brush(Brush::Stock(WHITE_BRUSH))
    , m_font(Font::Default())
    , m_palette(Palette::Default())
{
}

DC::~DC() = default;

std::unique_ptr<DC> DC::CreateCompatibleDC(const DC* reference)
{
    std::unique_ptr<DC> dc(new DC(DcKind::Memory));
    // Capabilities are taken from the reference, but not its bitmap. A context made from a 32-bit
    // one therefore still has a CompatibleBitsPerPixel of 1 until a deeper bitmap is selected.
    dc->m_caps = reference ? reference->m_caps : ScreenCaps();
    // A 1 x 1 monochrome bitmap of its own, so that drawing into a fresh
    // memory device context touches nothing shared.
    dc->m_bitmap = CreateBitmap(1, 1, 1, 1, nullptr);
    return dc;
}

std::unique_ptr<DC> DC::CreateForSurface(Bitmap surface, Rect area)
{
    if (!surface)
        return nullptr;
    // The top-left of the area doubles as the origin: with area (10, 20)-(50, 60), logical (0, 0)
    // lands on surface pixel (10, 20). The bounds are read here, before the handle is moved on.
    Rect whole = area.IsEmpty() ? surface.Surface()->Bounds() : area;
    return CreateForSurface(std::move(surface), Point { whole.left, whole.top }, whole);
}

std::unique_ptr<DC> DC::CreateForSurface(Bitmap surface, Point origin, Rect clip)
{
    if (!surface)
        return nullptr;
    std::unique_ptr<DC> dc(new DC(DcKind::Surface));
    dc->m_caps = ScreenCaps();
    // The depth is that of the surface, not of the screen. It has to be read before the handle is
    // moved into m_bitmap below.
    dc->m_caps.bitsPixel = surface.Surface()->BitsPerPixel();
    // Stored as given, even if it reaches past the surface; ClipBox cuts it to the surface bounds
    // when drawing.
    dc->m_area = clip;
    dc->m_origin = origin;
    dc->m_bitmap = std::move(surface);
    return dc;
}

std::unique_ptr<DC> DC::CreateForDocument(std::unique_ptr<DocumentDevice> device)
{
    if (!device)
        return nullptr;
    std::unique_ptr<DC> dc(new DC(DcKind::Document));
    // Read before ownership moves to m_device. GetDeviceCaps answers from this copy and does not
    // ask the device again.
    dc->m_caps = device->Caps();
    dc->m_device = std::move(device);
    return dc;
}

int DC::GetDeviceCaps(int index) const
{
    switch (index) {
    case HORZRES:
        return m_caps.horzRes;
    case VERTRES:
        return m_caps.vertRes;
    case BITSPIXEL:
        return m_caps.bitsPixel;
    case PLANES:
        return 1;
    case NUMCOLORS:
        // A depth of 1 gives 2 and a depth of 8 gives 256; deeper formats report -1.
        return m_caps.bitsPixel <= 8 ? 1 << m_caps.bitsPixel : -1;
    case LOGPIXELSX:
        return m_caps.logPixelsX;
    case LOGPIXELSY:
        return m_caps.logPixelsY;
    case PHYSICALWIDTH:
        return m_caps.physicalWidth;
    case PHYSICALHEIGHT:
        return m_caps.physicalHeight;
    default:
        return 0;
    }
}

int DC::CompatibleBitsPerPixel() const
{
    // A document context has no m_bitmap, and its page surface may be null, so the depth comes
    // from the capabilities.
    if (m_kind == DcKind::Document)
        return m_caps.bitsPixel;
    return m_bitmap ? m_bitmap.Surface()->BitsPerPixel() : m_caps.bitsPixel;
}

Bitmap DC::SelectObject(const Bitmap& bitmap)
{
    // Refusing an empty handle means that a memory context cannot lose its target by selection.
    if (m_kind != DcKind::Memory || !bitmap)
        return {};
    // This copy keeps the old bitmap alive for the caller once m_bitmap is overwritten.
    Bitmap previous = m_bitmap;
    m_bitmap = bitmap;
    return previous;
}

Pen DC::SelectObject(const Pen& pen)
{
    if (!pen)
        return {};
    Pen previous = m_pen;
    m_pen = pen;
    return previous;
}

Brush DC::SelectObject(const Brush& brush)
{
    // The handle is tested, not IsNull: the stock NULL_BRUSH can be selected to turn filling off,
    // while a default-constructed Brush is refused.
    if (!brush)
        return {};
    Brush previous = m_brush;
    m_brush = brush;
    return previous;
}

Font DC::SelectObject(const Font& font)
{
    if (!font)
        return {};
    Font previous = m_font;
    m_font = font;
    return previous;
}

Palette DC::SelectPalette(const Palette& palette, bool)
{
    if (!palette)
        return {};
    Palette previous = m_palette;
    m_palette = palette;
    return previous;
}

int DC::RealizePalette() { return int(m_palette.Entries().size()); }

COLORREF DC::SetTextColor(COLORREF color)
{
    COLORREF previous = m_textColor;
    // With the top byte cleared, 0x01FFFFFF is stored as 0x00FFFFFF, and that is what the getter
    // and the next setter call return.
    m_textColor = color & 0x00FFFFFFu;
    return previous;
}

COLORREF DC::SetBkColor(COLORREF color)
{
    COLORREF previous = m_bkColor;
    m_bkColor = color & 0x00FFFFFFu;
    return previous;
}

int DC::SetBkMode(int mode)
{
    // Both accepted modes are non-zero, so a result of 0 can be told apart from a previous mode.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    int previous = m_bkMode;
    m_bkMode = mode;
    return previous;
}

int DC::SetROP2(int mode)
{
    if (!IsValidRop2(mode))
        return 0;
    int previous = m_rop2;
    m_rop2 = mode;
    return previous;
}

int DC::SetStretchBltMode(int mode)
{
    if (mode != BLACKONWHITE && mode != WHITEONBLACK && mode != COLORONCOLOR)
        return 0;
    int previous = m_stretchMode;
    m_stretchMode = mode;
    return previous;
}

// Nothing needs storing: MM_TEXT is the one mode accepted, so it is also the previous mode.
int DC::SetMapMode(int mode) { return mode == MM_TEXT ? MM_TEXT : 0; }

BitmapSurface* DC::TargetSurface() const
{
    // The page surface is asked of the device at each call and not cached, so callers must be
    // ready for null between calls.
    if (m_kind == DcKind::Document)
        return m_device ? m_device->PageSurface() : nullptr;
    return m_bitmap.Surface();
}

Rect DC::ClipBox() const
{
    BitmapSurface* surface = TargetSurface();
    if (!surface)
        return {};
    // An area that hangs over the edge is cut down: (-5, 0)-(50, 40) on a 40 x 40 surface becomes
    // (0, 0)-(40, 40). Pixel writes elsewhere in this class rely on the result lying within the
    // surface.
    if (m_kind == DcKind::Surface)
        return m_area.Intersect(surface->Bounds());
    return surface->Bounds();
}

// The pattern colour is a parameter because the block transfers use the selected brush, while
// FillRect uses the brush it is handed.
TransferTarget DC::MakeTarget(COLORREF pattern) const
{
    TransferTarget t;
    t.surface = TargetSurface();
    t.clip = ClipBox();
    t.origin = m_origin;
    t.textColor = m_textColor;
    t.bkColor = m_bkColor;
    t.pattern = pattern;
    t.stretchMode = m_stretchMode;
    return t;
}

// The bounds are the clip box, so a surface context used as a source offers its own area and not
// the rest of the bitmap. It brings its own background colour, separate from the target's.
TransferSource DC::MakeSource() const
{
    TransferSource s;
    s.surface = TargetSurface();
    s.bounds = ClipBox();
    s.origin = m_origin;
    s.bkColor = m_bkColor;
    return s;
}

bool DC::BitBlt(int x, int y, int width, int height, const DC* source, int sx, int sy, std::uint32_t rop)
{
    // Equal source and destination extents make this a stretch at scale one, so both calls share
    // one path.
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool DC::StretchBlt(int x, int y, int width, int height, const DC* source, int sx, int sy, int sw, int sh,
    std::uint32_t rop)
{
    if (!TargetSurface())
        return false;
    // The record is local and Transfer gets a pointer to it. Without a source the pointer is null,
    // which differs from passing a record with no surface.
    TransferSource src;
    if (source)
        src = source->MakeSource();
    return Transfer(MakeTarget(m_brush.Color()), x, y, width, height, source ? &src : nullptr, sx, sy, sw, sh,
        Rop3Table(rop));
}

bool DC::MaskBlt(int x, int y, int width, int height, const DC* source, int sx, int sy, const Bitmap& mask,
    int mx, int my, std::uint32_t rop4)
{
    // Clearing the high byte leaves the low ROP3: 0xCCAA0020 becomes 0x00AA0020.
    if (!mask)
        return BitBlt(x, y, width, height, source, sx, sy, rop4 & 0x00FFFFFFu);
    if (!TargetSurface())
        return false;
    TransferSource src;
    if (source)
        src = source->MakeSource();
    // The high byte is the operation for mask bits of 0. For 0xCCAA0020 it is 0xCC, while the 0xAA
    // below it applies where the mask is 1.
    TransferMask m { mask.Surface(), mx, my, std::uint8_t(rop4 >> 24) };
    return Transfer(MakeTarget(m_brush.Color()), x, y, width, height, source ? &src : nullptr, sx, sy, width,
        height, Rop3Table(rop4), &m);
}

int DC::SetDIBitsToDevice(int x, int y, int width, int height, int sx, int sy, unsigned startScan, unsigned lines,
    const void* bits, std::size_t bitsSize, const BitmapInfo& info, int usage)
{
    const BitmapInfoHeader& h = info.bmiHeader;
    if (usage != DIB_RGB_COLORS || !bits || !IsSupportedDib(h) || !TargetSurface())
        return 0;
    // A negative biHeight marks a top-down DIB; its magnitude is the number of rows in the
    // picture.
    int fullHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (startScan >= unsigned(fullHeight))
        return 0;
    // Cuts the count to the rows that exist: of 7 rows, startScan 5 with 10 lines leaves 2. The
    // check above keeps the unsigned subtraction from wrapping.
    lines = std::min(lines, unsigned(fullHeight) - startScan);
    if (lines == 0)
        return 0;
    // The size is compared in 64 bits so that a large row count times a large row cannot overflow.
    // Surplus bytes are accepted.
    std::int64_t rowBytes = DibRowBytes(h.biWidth, h.biBitCount);
    if (std::int64_t(lines) * rowBytes > std::int64_t(bitsSize))
        return 0;

    // The scans the bits hold, as a surface of their own, top-down.
    BitmapInfo part = info;
    // Keeping the sign keeps the row order, so the partial DIB is decoded in the same direction as
    // the full one.
    part.bmiHeader.biHeight = h.biHeight < 0 ? -int(lines) : int(lines);
    Bitmap scans = CreateDIBSection(part);
    if (!scans || !CopyDibBitsInto(*scans.Surface(), part, { static_cast<const std::uint8_t*>(bits), bitsSize }))
        return 0;
    bool bottomUp = h.biHeight > 0;
    // Top picture row covered by the supplied scans. In a bottom-up DIB of 7 rows, startScan 0
    // with 3 lines covers rows 4 to 6, so this is 4.
    int partTop = bottomUp ? fullHeight - int(startScan + lines) : int(startScan);
    // Turns sy, counted from the bottom, into a top-down row: height 7, sy 2 and a rectangle 4
    // high start at row 1.
    int sourceTop = bottomUp ? fullHeight - sy - height : sy;

    TransferSource src;
    src.surface = scans.Surface();
    src.bounds = scans.Surface()->Bounds();
    // Source rows are given in whole-picture coordinates, but the surface begins at partTop. With
    // partTop 4, picture row 4 is read from surface row 0, and rows above it fall outside the
    // bounds.
    src.origin = { 0, -partTop };
    src.bkColor = m_bkColor;
    if (!Transfer(MakeTarget(m_brush.Color()), x, y, width, height, &src, sx, sourceTop, width, height,
            Rop3Table(SRCCOPY)))
        return 0;
    // The count of scans used after cutting, which can differ from the height of the rectangle
    // drawn.
    return int(lines);
}

int DC::StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
    std::size_t bitsSize, const BitmapInfo& info, int usage, std::uint32_t rop)
{
    const BitmapInfoHeader& h = info.bmiHeader;
    if (usage != DIB_RGB_COLORS || !bits || !IsSupportedDib(h) || !TargetSurface())
        return 0;
    // Unlike SetDIBitsToDevice, the bits must describe the whole picture. Their size travels with
    // them into CopyDibBitsInto, and a failed copy ends the call with 0.
    Bitmap dib = CreateDIBSection(info);
    if (!dib || !CopyDibBitsInto(*dib.Surface(), info, { static_cast<const std::uint8_t*>(bits), bitsSize }))
        return 0;
    int fullHeight = dib.Surface()->Height();
    // A bottom-up picture of 6 rows with sy 1 and sh 2 is read from row 3 down; a top-down one
    // uses sy unchanged.
    int sourceTop = h.biHeight > 0 ? fullHeight - sy - sh : sy;
    TransferSource src;
    src.surface = dib.Surface();
    src.bounds = dib.Surface()->Bounds();
    src.bkColor = m_bkColor;
    if (!Transfer(MakeTarget(m_brush.Color()), x, y, width, height, &src, sx, sourceTop, sw, sh, Rop3Table(rop)))
        return 0;
    return sh;
}

bool DC::FillRect(const Rect& rect, const Brush& brush)
{
    if (!TargetSurface())
        return false;
    // Having nothing to paint counts as success; false is kept for a missing surface or a failed
    // transfer.
    if (brush.IsNull() || rect.IsEmpty())
        return true;
    // PATCOPY takes its colour from the pattern and reads no source, so the source arguments are
    // null and zero. The m_rop2 setting is not involved.
    return Transfer(MakeTarget(brush.Color()), rect.left, rect.top, rect.Width(), rect.Height(), nullptr, 0, 0, 0,
        0, Rop3Table(PATCOPY));
}

bool DC::FrameRect(const Rect& rect, const Brush& brush)
{
    if (!TargetSurface())
        return false;
    if (brush.IsNull() || rect.IsEmpty())
        return true;
    // Four strips one pixel thick. For (1, 1)-(9, 9) they lie on rows 1 and 8 and columns 1 and 8.
    // The corners are painted twice, which is harmless because PATCOPY writes the same colour
    // again.
    FillRect({ rect.left, rect.top, rect.right, rect.top + 1 }, brush);
    FillRect({ rect.left, rect.bottom - 1, rect.right, rect.bottom }, brush);
    FillRect({ rect.left, rect.top, rect.left + 1, rect.bottom }, brush);
    FillRect({ rect.right - 1, rect.top, rect.right, rect.bottom }, brush);
    return true;
}

// Callers must have checked that the target exists and must have built the coverage from ClipBox,
// since the surface is used here without a null or bounds check.
void DC::FillCoverage(ScanCoverage& coverage, COLORREF color, bool useRop2)
{
    BitmapSurface* surface = TargetSurface();
    std::uint32_t value = surface->ColorToValue(color);
    std::uint32_t mask = surface->ValueMask();
    int rop = useRop2 ? m_rop2 : R2_COPYPEN;
    coverage.ForEachSpan([&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x) {
            // Inverting operations set bits above the pixel's depth, and the mask removes them: on
            // a 1-bit surface the inverse of 1 is 0xFFFFFFFE, which becomes 0. A plain copy skips
            // reading the old pixel.
            std::uint32_t out = rop == R2_COPYPEN ? value : ApplyRop2(rop, value, surface->GetValue(x, y)) & mask;
            surface->SetValue(x, y, out);
        }
    });
}

// Gathers the whole path in one coverage before painting, so a pixel shared by two segments is
// changed once. Painting segment by segment would undo itself at the corners under operations such
// as R2_NOTXORPEN.
void DC::StrokePath(std::span<const Point> points, bool closed)
{
    const LogPen& pen = m_pen.Get();
    if (pen.isNull || points.size() < 2)
        return;
    ScanCoverage coverage(ClipBox());
    // A closed path has one more segment, from the last point back to the first; the modulo below
    // provides the wrap.
    std::size_t segments = closed ? points.size() : points.size() - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        Point a = ToSurface(points[i]);
        Point b = ToSurface(points[(i + 1) % points.size()]);
        if (pen.geometric)
            coverage.AddWideLine(a, b, pen.width, pen.cap);
        else
            coverage.AddThinLine(a, b, false);
    }
    FillCoverage(coverage, pen.color, true);
}

bool DC::Rectangle(int left, int top, int right, int bottom)
{
    if (!TargetSurface())
        return false;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    const LogPen& pen = m_pen.Get();
    // A geometric pen is centred on the rectangle's edges; a cosmetic one
    // runs through its corner pixels (left, top) and (right - 1, bottom - 1)
    // and the brush fills what lies inside it.
    Rect inside = pen.geometric ? Rect { left, top, right, bottom }
        : pen.isNull              ? Rect { left, top, right - 1, bottom - 1 }
                                  : Rect { left + 1, top + 1, right - 1, bottom - 1 };
    // Rectangle(2, 3, 12, 9) fills columns 3 to 10 and rows 4 to 7 with a cosmetic pen, and
    // columns 2 to 10 and rows 3 to 7 with a null pen. The fill comes first so that a geometric
    // pen can cover its margin.
    if (!m_brush.IsNull()) {
        ScanCoverage interior(ClipBox());
        interior.AddRect(inside.Offset(m_origin.x, m_origin.y));
        FillCoverage(interior, m_brush.Color(), true);
    }
    if (pen.isNull || right - left < 1 || bottom - top < 1)
        return true;
    int r = pen.geometric ? right : right - 1;
    int b = pen.geometric ? bottom : bottom - 1;
    if (!pen.geometric && (r == left || b == top)) {
        // A one-pixel-thin rectangle: its outline is a single line, whole.
        ScanCoverage line(ClipBox());
        // The last argument includes the end pixel, as no further segment will cover it.
        // Rectangle(5, 5, 6, 9) has r 5 and b 8 and draws (5, 5) to (5, 8).
        line.AddThinLine(ToSurface({ left, top }), ToSurface({ r, b }), true);
        FillCoverage(line, pen.color, true);
        return true;
    }
    Point corners[] = { { left, top }, { r, top }, { r, b }, { left, b } };
    StrokePath(corners, true);
    return true;
}

bool DC::Polygon(std::span<const Point> points)
{
    if (!TargetSurface() || points.size() < 2)
        return false;
    // Two points enclose nothing, so they skip the fill and get just the outline, drawn there and
    // back.
    if (!m_brush.IsNull() && points.size() >= 3) {
        std::vector<Point> shifted;
        shifted.reserve(points.size());
        for (const Point& p : points)
            shifted.push_back(ToSurface(p));
        ScanCoverage fill(ClipBox());
        fill.AddPolygon(std::span<const Point>(shifted));
        FillCoverage(fill, m_brush.Color(), true);
    }
    // StrokePath adds the origin itself, so it must get the caller's points and not the shifted
    // ones. Coming after the fill, the outline lies on top.
    StrokePath(points, true);
    return true;
}

Point DC::MoveTo(int x, int y)
{
    Point previous = m_position;
    m_position = { x, y };
    return previous;
}

bool DC::LineTo(int x, int y)
{
    Point to { x, y };
    if (TargetSurface()) {
        Point path[] = { m_position, to };
        StrokePath(path, false);
    }
    // The position is kept in logical coordinates and moves even when there is no surface to draw
    // on.
    m_position = to;
    return true;
}

COLORREF DC::GetPixel(int x, int y) const
{
    BitmapSurface* surface = TargetSurface();
    Point p = ToSurface({ x, y });
    // On a surface context a pixel outside the area gives CLR_INVALID even if the bitmap has it.
    if (!surface || !ClipBox().Contains(p))
        return CLR_INVALID;
    return surface->ValueToColor(surface->GetValue(p.x, p.y));
}

bool DC::TextOut(int x, int y, std::u16string_view text)
{
    BitmapSurface* surface = TargetSurface();
    if (!surface)
        return false;
    std::shared_ptr<RealizedFont> font = m_font.Realize();
    // Glyphs are collected before anything is drawn because the background cell needs the total
    // advance, and it must be filled before the ink goes on.
    std::vector<std::shared_ptr<const Glyph>> glyphs;
    int extent = 0;
    for (char32_t c : DecodeUtf16(text)) {
        glyphs.push_back(font->GetGlyph(c));
        extent += glyphs.back()->advance;
    }
    Rect clip = ClipBox();
    Point at = ToSurface({ x, y });
    if (m_bkMode == OPAQUE) {
        // Cut to the clip box here, so the fill loops need no test of their own.
        Rect cell = Rect { at.x, at.y, at.x + extent, at.y + font->Metrics().tmHeight }.Intersect(clip);
        std::uint32_t bk = surface->ColorToValue(m_bkColor);
        for (int yy = cell.top; yy < cell.bottom; ++yy)
            for (int xx = cell.left; xx < cell.right; ++xx)
                surface->SetValue(xx, yy, bk);
    }
    std::uint32_t ink = surface->ColorToValue(m_textColor);
    int penX = at.x;
    // Glyph tops are measured upwards from the baseline: with at.y 10, an ascent of 12 and a top
    // of 9, the first glyph row is 13.
    int baseline = at.y + font->Metrics().tmAscent;
    for (const auto& g : glyphs) {
        int left = penX + g->left;
        int top = baseline - g->top;
        for (int row = 0; row < g->rows; ++row) {
            int yy = top + row;
            if (yy < clip.top || yy >= clip.bottom)
                continue;
            const std::uint8_t* bits = g->bits.data() + std::size_t(row) * std::size_t(g->pitch);
            for (int col = 0; col < g->width; ++col) {
                // Bits run from the most significant down: column 10 is tested in byte 1 with mask
                // 0x20.
                if (!(bits[col >> 3] & (0x80 >> (col & 7))))
                    continue;
                int xx = left + col;
                if (xx >= clip.left && xx < clip.right)
                    surface->SetValue(xx, yy, ink);
            }
        }
        // The pen advances even if the glyph was clipped away, so later glyphs keep their places.
        penX += g->advance;
    }
    return true;
}

bool DC::TextOut(int x, int y, std::string_view text)
{
    std::optional<std::u16string> wide = ActiveCodePageToUtf16(text, OnInvalid::Replace);
    // A failed conversion gives false without drawing. The view points into wide, which outlives
    // the call.
    return wide && TextOut(x, y, std::u16string_view(*wide));
}

// Needs the font but no surface, so text can be measured on a document context outside a page.
Size DC::GetTextExtent(std::u16string_view text) const
{
    std::shared_ptr<RealizedFont> font = m_font.Realize();
    return { font->TextWidth(text), font->Metrics().tmHeight };
}

bool DC::GetTextMetrics(TextMetric* metrics) const
{
    if (!metrics)
        return false;
    *metrics = m_font.Realize()->Metrics();
    return true;
}

std::u16string DC::GetTextFace() const { return m_font.Realize()->Family(); }

// CreateForDocument is what sets m_device, so the other kinds answer SP_ERROR in these five calls.
int DC::StartDoc(const DOCINFO& info) { return m_device ? m_device->StartDoc(info) : SP_ERROR; }
int DC::StartPage() { return m_device ? m_device->StartPage() : SP_ERROR; }
int DC::EndPage() { return m_device ? m_device->EndPage() : SP_ERROR; }
int DC::EndDoc() { return m_device ? m_device->EndDoc() : SP_ERROR; }
int DC::AbortDoc() { return m_device ? m_device->AbortDoc() : SP_ERROR; }

} // namespace plat
