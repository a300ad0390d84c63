// Device contexts: what every drawing call of the system goes through.
//
// A DC is one object with the platform's device-context state: the selected
// bitmap (memory device contexts only), pen, brush, font and palette; text
// and background colour, background mode, binary raster operation, stretch
// mode, map mode (MM_TEXT only) and the current position. The system's CDC
// is a plat::DC and its HDC is a plat::DC*; device contexts are owned through
// std::unique_ptr, and deleting one (DeleteDC, ReleaseDC) is destroying it.
// Selecting returns the object selected before, so restoring is selecting
// that back. Selected objects are shared handles: a DC keeps what it has
// selected alive.
//
// Three kinds:
// - memory device contexts (CreateCompatibleDC) draw into their selected
//   bitmap; a new one holds a 1 x 1 monochrome bitmap and the capabilities of
//   the device it is compatible with (the screen when made without one);
// - surface device contexts (CreateForSurface) draw into an area of a bitmap
//   that someone else owns: a window backend hands out window device
//   contexts this way, with the window's client area as the area (drawing is
//   offset to it and clipped by it);
// - document device contexts (CreateForDocument) draw on the sheets of a
//   DocumentDevice, the printer device contexts of platform/print.
//
// Initial state: black pen, white brush, the default font (the page font,
// 16-pixel cell), the default palette, text black, background white, OPAQUE,
// R2_COPYPEN, BLACKONWHITE, MM_TEXT, position (0, 0).
// Calls return what the platform's do: BOOL-like results as bool, previous
// values from setters (0 or CLR_INVALID for a refused value).
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dib_info.h"
#include "platform/gdi/document_device.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/pen.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace plat {

struct TransferTarget;
struct TransferSource;
class ScanCoverage;

enum class DcKind { Memory, Surface, Document };

class DC {
public:
    // A memory device context compatible with reference (its device's
    // capabilities), or with the screen when reference is null.
    static std::unique_ptr<DC> CreateCompatibleDC(const DC* reference);
    // A device context over area of surface (the whole surface when area is
    // empty). Null for a null surface.
    static std::unique_ptr<DC> CreateForSurface(Bitmap surface, Rect area = {});
    // The general form: logical (0, 0) at origin on the surface, drawing
    // clipped to clip (surface coordinates), for a window partly hidden by
    // its parent.
    static std::unique_ptr<DC> CreateForSurface(Bitmap surface, Point origin, Rect clip);
    static std::unique_ptr<DC> CreateForDocument(std::unique_ptr<DocumentDevice> device);

    ~DC();
    DC(const DC&) = delete;
    DC& operator=(const DC&) = delete;

    DcKind Kind() const { return m_kind; }
    int GetDeviceCaps(int index) const;
    // Depth of the bitmaps CreateCompatibleBitmap makes for this context.
    int CompatibleBitsPerPixel() const;

    // Selection. Selecting a bitmap works on memory device contexts only;
    // an empty handle is refused. Each returns the previous object, or an
    // empty handle when refused.
    Bitmap SelectObject(const Bitmap& bitmap);
    Pen SelectObject(const Pen& pen);
    Brush SelectObject(const Brush& brush);
    Font SelectObject(const Font& font);
    Palette SelectPalette(const Palette& palette, bool forceBackground);
    // The number of entries of the selected palette.
    int RealizePalette();

    const Bitmap& GetCurrentBitmap() const { return m_bitmap; }
    const Pen& GetCurrentPen() const { return m_pen; }
    const Brush& GetCurrentBrush() const { return m_brush; }
    const Font& GetCurrentFont() const { return m_font; }
    const Palette& GetCurrentPalette() const { return m_palette; }

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    int SetROP2(int mode);
    int GetROP2() const { return m_rop2; }
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const { return m_stretchMode; }
    int SetMapMode(int mode);
    int GetMapMode() const { return MM_TEXT_MODE; }

    // Block transfers (see transfer.h for the conversions and stretching).
    // rop is a ROP3 code such as SRCCOPY. The source may be null for codes
    // that do not read it.
    bool BitBlt(int x, int y, int width, int height, const DC* source, int sx, int sy, std::uint32_t rop);
    bool StretchBlt(int x, int y, int width, int height, const DC* source, int sx, int sy, int sw, int sh,
        std::uint32_t rop);
    // Where the 1-bit mask bit is 1 the low ROP3 of rop4 applies (bits
    // 16-23), where it is 0 the high byte: 0xCCAA0020 keeps the destination
    // under white (1) mask pixels and copies the source under black (0)
    // ones. A null mask makes it a BitBlt with the low ROP3.
    bool MaskBlt(int x, int y, int width, int height, const DC* source, int sx, int sy, const Bitmap& mask,
        int mx, int my, std::uint32_t rop4);

    // DIB bits straight onto the device. Source coordinates count from the
    // DIB's first row in memory order reversed for bottom-up DIBs, so that
    // (sx, sy) is measured from the picture's lower-left corner as the
    // platform does; startScan and lines say which DIB rows the bits hold.
    // Return the number of scan lines drawn, 0 on failure.
    int SetDIBitsToDevice(int x, int y, int width, int height, int sx, int sy, unsigned startScan,
        unsigned lines, const void* bits, std::size_t bitsSize, const BitmapInfo& info, int usage);
    int StretchDIBits(int x, int y, int width, int height, int sx, int sy, int sw, int sh, const void* bits,
        std::size_t bitsSize, const BitmapInfo& info, int usage, std::uint32_t rop);

    // Shapes. FillRect and FrameRect paint with the given brush and ignore
    // the raster operation; Rectangle, Polygon and LineTo use the selected
    // pen and brush through the binary raster operation.
    bool FillRect(const Rect& rect, const Brush& brush);
    bool FrameRect(const Rect& rect, const Brush& brush);
    // A cosmetic pen's outline runs through the corner pixels (left, top)
    // and (right - 1, bottom - 1), with the brush inside it; a geometric pen
    // is centred on the edges of (left, top, right, bottom), so a pen of
    // width w around a rectangle inset by w / 2 ends at the outer rectangle.
    bool Rectangle(int left, int top, int right, int bottom);
    // Filled (alternate rule) with the brush, then outlined with the pen.
    bool Polygon(std::span<const Point> points);
    Point MoveTo(int x, int y);
    bool LineTo(int x, int y);
    Point GetCurrentPosition() const { return m_position; }
    COLORREF GetPixel(int x, int y) const;

    // Text of the selected font at (x, y), the top-left of the text cell, in
    // the text colour; in OPAQUE mode the cell is first filled with the
    // background colour.
    bool TextOut(int x, int y, std::u16string_view text);
    // Narrow text in the active code page; bytes that are not valid in it
    // draw as U+FFFD.
    bool TextOut(int x, int y, std::string_view text);
    Size GetTextExtent(std::u16string_view text) const;
    bool GetTextMetrics(TextMetric* metrics) const;
    // The family the selected font draws with.
    std::u16string GetTextFace() const;

    // Documents: on document device contexts only; SP_ERROR elsewhere.
    int StartDoc(const DOCINFO& info);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    // What drawing reaches: the selected bitmap, the surface, or the sheet
    // being printed (null outside a page).
    BitmapSurface* TargetSurface() const;
    // The drawable area in target surface coordinates, and where logical
    // (0, 0) lies on the target.
    Rect ClipBox() const;
    Point Origin() const { return m_origin; }

private:
    static constexpr int MM_TEXT_MODE = 1;

    explicit DC(DcKind kind);
    TransferTarget MakeTarget(COLORREF pattern) const;
    TransferSource MakeSource() const;
    void FillCoverage(ScanCoverage& coverage, COLORREF color, bool useRop2);
    Point ToSurface(Point p) const { return { p.x + m_origin.x, p.y + m_origin.y }; }
    void StrokePath(std::span<const Point> points, bool closed);

    DcKind m_kind;
    DeviceCaps m_caps;
    Bitmap m_bitmap;        // memory: the selected bitmap; surface: the surface
    Rect m_area;            // surface: the area drawn on
    Point m_origin;
    std::unique_ptr<DocumentDevice> m_device;

    Pen m_pen;
    Brush m_brush;
    Font m_font;
    Palette m_palette;
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = 0xFFFFFF;
    int m_bkMode = 2;
    int m_rop2 = 13;
    int m_stretchMode = 1;
    Point m_position;
};

} // namespace plat
