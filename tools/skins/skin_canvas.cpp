/*
 * Draws pictures into a DIB section through a memory device context. The constructor makes both
 * and selects the bitmap, the drawing methods paint through the context, and TakeBitmap deselects
 * the picture and hands it over, so all drawing has to come before it. Bevels, gradients and discs
 * are put together from thin rectangles passed to Fill, while frames, lines and polygons use the
 * context's own calls.
 */
#include "tools/skins/skin_canvas.h"

#include "tools/skins/skin_colours.h"

#include "platform/gdi/brush.h"
#include "platform/gdi/dib_info.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/pen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace skins {

namespace {

// A table entry is stored blue, green, red, reserved, the reverse of a COLORREF's order: RGB(10,
// 20, 30) becomes { 30, 20, 10, 0 }.
plat::RgbQuad Quad(plat::COLORREF c)
{
    return { std::uint8_t(plat::GetBValue(c)), std::uint8_t(plat::GetGValue(c)), std::uint8_t(plat::GetRValue(c)), 0 };
}

// The 8-bit table: every theme colour first, then 24 greys, then a 6 x 6 x 6
// cube, padded with black to 256 entries.
std::vector<plat::RgbQuad> EightBitTable()
{
    std::vector<plat::RgbQuad> table;
    // The order of themes and colours fixes each table index: 16 colours for each of three themes
    // fill entries 0 to 47. A colour shared by two themes is entered twice.
    for (SkinTheme theme : { SkinTheme::Main, SkinTheme::Dialog, SkinTheme::Setup }) {
        const SkinColours& c = ColoursOf(theme);
        for (plat::COLORREF colour : { c.ground, c.groundShade, c.band, c.bandLight, c.title, c.ink, c.face,
                 c.faceHover, c.facePressed, c.faceDisabled, c.inkDisabled, c.light, c.dark, c.accent,
                 c.accentInk, c.gold })
            table.push_back(Quad(colour));
    }
    for (int i = 0; i < 24; ++i) {
        // Spreads 24 greys evenly with both ends included: i = 0 gives 0, i = 1 gives 11 and i =
        // 23 gives 255.
        int v = i * 255 / 23;
        table.push_back(Quad(plat::RGB(v, v, v)));
    }
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                table.push_back(Quad(plat::RGB(r * 51, g * 51, b * 51)));
    table.resize(256);
    return table;
}

} // namespace

// Throws when the bitmap or the context cannot be made, so a constructed canvas has both. Only
// depths 1 and 8 get a colour table.
SkinCanvas::SkinCanvas(int width, int height, int bitsPerPixel)
    : m_width(width), m_height(height)
{
    plat::BitmapInfo info;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = std::uint16_t(bitsPerPixel);
    if (bitsPerPixel == 1)
        info.bmiColors = { Quad(plat::RGB(0, 0, 0)), Quad(plat::RGB(255, 255, 255)) };
    else if (bitsPerPixel == 8)
        info.bmiColors = EightBitTable();
    m_bitmap = plat::CreateDIBSection(info);
    m_dc = plat::DC::CreateCompatibleDC(nullptr);
    if (!m_bitmap || !m_dc)
        throw std::runtime_error("cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " x "
            + std::to_string(bitsPerPixel) + " canvas");
    // The bitmap selected before is kept, because TakeBitmap needs it to get the picture out of
    // the context.
    m_previous = m_dc->SelectObject(m_bitmap);
    // Text drawn through Dc() then leaves the ground between its strokes as it is.
    m_dc->SetBkMode(plat::TRANSPARENT);
}

SkinCanvas::~SkinCanvas() = default;

plat::Bitmap SkinCanvas::TakeBitmap()
{
    // GDI lets a bitmap be selected into only one device context at a time, so the picture is
    // deselected before the caller gets it.
    if (m_previous)
        m_dc->SelectObject(m_previous);
    plat::Bitmap picture = m_bitmap;
    // Drops the canvas's own handle; a second call would return an empty bitmap.
    m_bitmap = {};
    return picture;
}

void SkinCanvas::Fill(const plat::Rect& rect, plat::COLORREF colour)
{
    m_dc->FillRect(rect, plat::Brush::CreateSolidBrush(colour));
}

void SkinCanvas::Frame(const plat::Rect& rect, plat::COLORREF colour)
{
    m_dc->FrameRect(rect, plat::Brush::CreateSolidBrush(colour));
}

void SkinCanvas::Bevel(const plat::Rect& rect, plat::COLORREF topLeft, plat::COLORREF bottomRight)
{
    if (rect.IsEmpty())
        return;
    // The later fills win at shared corners: the top right and bottom left pixels end up in the
    // bottomRight colour.
    Fill({ rect.left, rect.top, rect.right, rect.top + 1 }, topLeft);
    Fill({ rect.left, rect.top, rect.left + 1, rect.bottom }, topLeft);
    Fill({ rect.left, rect.bottom - 1, rect.right, rect.bottom }, bottomRight);
    Fill({ rect.right - 1, rect.top, rect.right, rect.bottom }, bottomRight);
}

// Both end points are painted. When they coincide, the closing Fill still sets that one pixel.
void SkinCanvas::Line(int x0, int y0, int x1, int y1, plat::COLORREF colour)
{
    plat::Pen pen = plat::Pen::CreatePen(plat::PS_SOLID, 1, colour);
    plat::Pen old = m_dc->SelectObject(pen);
    m_dc->MoveTo(x0, y0);
    m_dc->LineTo(x1, y1);
    m_dc->SelectObject(old);
    // A cosmetic line leaves out its last pixel; the styles want it.
    Fill({ x1, y1, x1 + 1, y1 + 1 }, colour);
}

void SkinCanvas::VerticalGradient(const plat::Rect& rect, plat::COLORREF top, plat::COLORREF bottom)
{
    int rows = rect.Height();
    for (int y = 0; y < rows; ++y) {
        // Dividing by rows - 1 puts the exact end colours on the first and last rows: five rows
        // use t = 0, 0.25, 0.5, 0.75 and 1. A single row takes the top colour and avoids dividing
        // by zero.
        double t = rows > 1 ? double(y) / double(rows - 1) : 0.0;
        Fill({ rect.left, rect.top + y, rect.right, rect.top + y + 1 }, Blend(top, bottom, t));
    }
}

void SkinCanvas::Polygon(std::span<const plat::Point> points, plat::COLORREF fill, plat::COLORREF outline)
{
    plat::Pen pen = plat::Pen::CreatePen(plat::PS_SOLID, 1, outline);
    plat::Brush brush = plat::Brush::CreateSolidBrush(fill);
    plat::Pen oldPen = m_dc->SelectObject(pen);
    plat::Brush oldBrush = m_dc->SelectObject(brush);
    m_dc->Polygon(points);
    // The old pen and brush go back before the local ones are destroyed, since GDI objects should
    // not be deleted while selected.
    m_dc->SelectObject(oldPen);
    m_dc->SelectObject(oldBrush);
}

// Works row by row: the distance from the row's centre line to cy gives half the chord by
// Pythagoras, and one fill covers the pixels between the chord's ends. Rows and columns are
// clipped to the canvas, so a disc may reach over the edge.
void SkinCanvas::FillDisc(double cx, double cy, double radius, plat::COLORREF colour)
{
    int top = std::max(0, int(std::floor(cy - radius)));
    int bottom = std::min(m_height, int(std::ceil(cy + radius)) + 1);
    for (int y = top; y < bottom; ++y) {
        double dy = y + 0.5 - cy;
        double d = radius * radius - dy * dy;
        // The row range is rounded outwards, so a row at either end can miss the disc; its root
        // would not be a number.
        if (d < 0)
            continue;
        double half = std::sqrt(d);
        // Pixel x is inside when |x + 0.5 - cx| <= half.
        int left = int(std::ceil(cx - half - 0.5));
        // One past the last pixel inside. With centre (2, 2) and radius 1, row 1 has half = 0.866,
        // so left = 1 and right = 3, which paints pixels 1 and 2.
        int right = int(std::floor(cx + half - 0.5)) + 1;
        left = std::max(left, 0);
        right = std::min(right, m_width);
        if (left < right)
            Fill({ left, y, right, y + 1 }, colour);
    }
}

plat::COLORREF Blend(plat::COLORREF a, plat::COLORREF b, double t)
{
    // Rounds to the nearest value rather than cutting off: halfway from 0 to 255 is 127.5 and
    // gives 128.
    auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return plat::RGB(mix(plat::GetRValue(a), plat::GetRValue(b)), mix(plat::GetGValue(a), plat::GetGValue(b)),
        mix(plat::GetBValue(a), plat::GetBValue(b)));
}

} // namespace skins
