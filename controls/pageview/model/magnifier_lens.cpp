/*
 * Composes the lens off screen and copies the finished area to the window in one step, which also
 * wipes out the lens at its old place. Setup supplies the pictures and the lens size, SetSources
 * the two renderings and their scale; both belong before the first draw, in either order. Each
 * draw goes through Move, which keeps the last point and rectangle for the next call, so the first
 * draw only records where the lens stands.
 */
#include "controls/pageview/model/magnifier_lens.h"

#include "platform/gdi/bmp_file.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/sysroot/path_resolver.h"
#include "platform/version/os_version.h"

#include <algorithm>
#include <cmath>

namespace {

// Copy the source where the mask is black, keep the target where it is white.
constexpr std::uint32_t kCopyUnderBlack = 0xCCAA0020;

// An empty folder or a name that does not resolve gives an empty bitmap instead of an error. If
// that is picture A, the lens has size 0 x 0.
plat::Bitmap LoadPicture(const std::filesystem::path& folder, const char* name)
{
    if (folder.empty())
        return {};
    std::optional<std::filesystem::path> path = plat::ResolvePath(folder, name);
    return path ? plat::LoadImageFromFile(*path) : plat::Bitmap();
}

// Masked transfers take one bit per pixel: a picture drawn in colour
// becomes white where it is white and black elsewhere.
plat::Bitmap AsMask(const plat::Bitmap& picture)
{
    if (!picture || picture.Surface()->BitsPerPixel() == 1)
        return picture;
    const plat::Size size = picture.GetSize();
    plat::Bitmap mask = plat::CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    std::unique_ptr<plat::DC> source = plat::DC::CreateCompatibleDC(nullptr);
    std::unique_ptr<plat::DC> target = plat::DC::CreateCompatibleDC(nullptr);
    source->SelectObject(picture);
    // When colour is copied to one bit, pixels equal to the source's background colour become
    // white and the rest black. The colour therefore has to be set on the source, not on the
    // target.
    source->SetBkColor(plat::RGB(255, 255, 255));
    target->SelectObject(mask);
    target->BitBlt(0, 0, size.cx, size.cy, source.get(), 0, 0, plat::SRCCOPY);
    return mask;
}

std::unique_ptr<plat::DC> Holding(const plat::Bitmap& bitmap, const plat::DC& reference)
{
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(&reference);
    if (bitmap)
        dc->SelectObject(bitmap);
    return dc;
}

plat::Rect Union(const plat::Rect& a, const plat::Rect& b)
{
    return { std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom) };
}

} // namespace

void CMagnifierLens::Setup(const std::filesystem::path& folder)
{
    plat::OSVERSIONINFO version;
    plat::GetVersionEx(&version);
    // On a platform of neither family the variant is None: no picture is loaded and the lens stays
    // 0 x 0.
    m_variant = version.dwPlatformId == plat::VER_PLATFORM_WIN32_NT ? LensVariant::Nt
        : version.dwPlatformId == plat::VER_PLATFORM_WIN32_WINDOWS ? LensVariant::Win9x
                                                                   : LensVariant::None;
    // Emptied first, so that a repeated Setup keeps no picture of an earlier folder or variant.
    m_pictureA = {};
    m_pictureB = {};
    m_pictureC = {};
    if (m_variant != LensVariant::None) {
        const LensPictureNames& names = m_variant == LensVariant::Nt ? kNtLensPictures : kWin9xLensPictures;
        m_pictureA = LoadPicture(folder, names.a);
        m_pictureB = LoadPicture(folder, names.b);
        m_pictureC = LoadPicture(folder, names.c);
        // Here A and B serve as masks for MaskBlt, which needs one bit per pixel. The other family
        // combines them as ordinary pixels, and C keeps its colours in both.
        if (m_variant == LensVariant::Nt) {
            m_pictureA = AsMask(m_pictureA);
            m_pictureB = AsMask(m_pictureB);
        }
    }
    const plat::Size size = m_pictureA.GetSize();
    m_width = size.cx;
    m_height = size.cy;
    m_lensDC = plat::DC::CreateCompatibleDC(nullptr);
    if (m_pictureC)
        m_lensDC->SelectObject(m_pictureC);
}

void CMagnifierLens::SetSources(const plat::DC* pageSurface, const plat::DC* magnifiedSurface)
{
    m_pageSurface = pageSurface;
    m_magnifiedSurface = magnifiedSurface;
    // Without both sources, or with an empty page bitmap, the scale stays at 1 and no division by
    // zero can occur.
    m_scaleX = 1;
    m_scaleY = 1;
    if (!pageSurface || !magnifiedSurface)
        return;
    const plat::Size page = pageSurface->GetCurrentBitmap().GetSize();
    const plat::Size magnified = magnifiedSurface->GetCurrentBitmap().GetSize();
    if (page.cx > 0 && page.cy > 0) {
        m_scaleX = static_cast<double>(magnified.cx) / page.cx;
        m_scaleY = static_cast<double>(magnified.cy) / page.cy;
    }
}

bool CMagnifierLens::Move(plat::Point point)
{
    // Clamping also keeps (-1, -1) free as the mark for "no position yet": a recorded point never
    // has a negative coordinate.
    const int x = std::max(point.x, 0);
    const int y = std::max(point.y, 0);
    // The right and bottom edges are counted from the left and top ones, so an odd size loses no
    // pixel: a width of 21 at x = 100 runs from 90 to 111.
    const plat::Rect lens { x - m_width / 2, y - m_height / 2, x - m_width / 2 + m_width, y - m_height / 2 + m_height };
    bool moved = false;
    if (m_lastPoint.x != -1 || m_lastPoint.y != -1) {
        // Old and new lens are equally large, so the union begins at whichever lies further left
        // or up. Moving right from 50 to 55 puts the new lens 5 into it; moving left puts it at 0.
        m_offset = { x > m_lastPoint.x ? x - m_lastPoint.x : 0, y > m_lastPoint.y ? y - m_lastPoint.y : 0 };
        // Needs the previous lens rectangle, so it has to run before m_lensRect is replaced below.
        m_dirtyRect = Union(lens, m_lensRect);
        moved = true;
    }
    m_lensRect = lens;
    m_lastPoint = { x, y };
    return moved;
}

void CMagnifierLens::Draw(plat::DC& dc, plat::Point point)
{
    if (Move(point))
        DrawMoved(dc, std::nullopt);
}

void CMagnifierLens::DrawWithColours(plat::DC& dc, plat::Point point, plat::COLORREF background, plat::COLORREF text)
{
    if (Move(point))
        DrawMoved(dc, Colours { background, text });
}

void CMagnifierLens::DrawMoved(plat::DC& dc, std::optional<Colours> colours) const
{
    const plat::Rect& dirty = m_dirtyRect;
    if (dirty.IsEmpty() || !m_pageSurface || !m_magnifiedSurface)
        return;
    auto paint = [&](plat::DC& target) {
        if (colours) {
            target.SetBkColor(colours->background);
            target.SetTextColor(colours->text);
        }
    };
    plat::Bitmap work = plat::CreateCompatibleBitmap(dc, dirty.Width(), dirty.Height());
    std::unique_ptr<plat::DC> workDC = Holding(work, dc);
    // One-bit sources take their colours from the DC they are copied into, so the colours go on
    // before the copy.
    paint(*workDC);
    workDC->BitBlt(0, 0, dirty.Width(), dirty.Height(), m_pageSurface, dirty.left, dirty.top, plat::SRCCOPY);

    // The magnified view centred on the lens centre.
    const int sx = static_cast<int>(std::trunc((m_scaleX - 1) * m_width * 0.5 + m_scaleX * m_lensRect.left));
    const int sy = static_cast<int>(std::trunc((m_scaleY - 1) * m_height * 0.5 + m_scaleY * m_lensRect.top));
    const int ox = m_offset.x;
    const int oy = m_offset.y;
    if (m_variant == LensVariant::Nt) {
        // Picture A lets the magnified pixels through where it is black, then B does the same for
        // the frame. Where both are white, the page copied above remains.
        workDC->MaskBlt(ox, oy, m_width, m_height, m_magnifiedSurface, sx, sy, m_pictureA, 0, 0, kCopyUnderBlack);
        workDC->MaskBlt(ox, oy, m_width, m_height, m_lensDC.get(), 0, 0, m_pictureB, 0, 0, kCopyUnderBlack);
    } else if (m_variant == LensVariant::Win9x) {
        std::unique_ptr<plat::DC> glass = Holding(m_pictureA, dc);
        std::unique_ptr<plat::DC> hole = Holding(m_pictureB, dc);
        // B is black over the whole lens, so AND clears that area for the two OR steps below.
        workDC->BitBlt(ox, oy, m_width, m_height, hole.get(), 0, 0, plat::SRCAND);
        plat::Bitmap view = plat::CreateCompatibleBitmap(dc, m_width, m_height);
        std::unique_ptr<plat::DC> viewDC = Holding(view, dc);
        paint(*viewDC);
        viewDC->BitBlt(0, 0, m_width, m_height, m_magnifiedSurface, sx, sy, plat::SRCCOPY);
        // A is black outside the glass, which blanks the rest of the view. OR then works as a
        // copy, because at each pixel the other side is black.
        viewDC->BitBlt(0, 0, m_width, m_height, glass.get(), 0, 0, plat::SRCAND);
        workDC->BitBlt(ox, oy, m_width, m_height, viewDC.get(), 0, 0, plat::SRCPAINT);
        workDC->BitBlt(ox, oy, m_width, m_height, m_lensDC.get(), 0, 0, plat::SRCPAINT);
    }
    dc.BitBlt(dirty.left, dirty.top, dirty.Width(), dirty.Height(), workDC.get(), 0, 0, plat::SRCCOPY);
}
