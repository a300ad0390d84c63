/*
 * Pairs a bitmap with the memory context it is selected into. MakeColour, MakeMonochrome and Hold
 * each release the old surface first and end in Take, which stores the pair after both creation
 * and selection succeeded, so a failure leaves no surface.
 */
#include "controls/pageview/model/page_surface.h"

bool PageSurface::MakeColour(const plat::DC* reference, int width, int height)
{
    Release();
    if (width <= 0 || height <= 0)
        return false;
    plat::Bitmap bitmap;
    if (reference && reference->CompatibleBitsPerPixel() > 1)
        bitmap = plat::CreateCompatibleBitmap(*reference, width, height);
    else
        bitmap = plat::CreateBitmap(width, height, 1, 32, nullptr);
    return Take(std::move(bitmap), reference);
}

bool PageSurface::MakeMonochrome(int width, int height)
{
    Release();
    if (width <= 0 || height <= 0)
        return false;
    return Take(plat::CreateBitmap(width, height, 1, 1, nullptr), nullptr);
}

bool PageSurface::Hold(const plat::Bitmap& bitmap)
{
    Release();
    return Take(bitmap, nullptr);
}

void PageSurface::Release()
{
    // The context goes first, so the bitmap is no longer selected into it when deleted.
    m_dc.reset();
    m_bitmap.DeleteObject();
}

bool PageSurface::Take(plat::Bitmap bitmap, const plat::DC* reference)
{
    if (!bitmap)
        return false;
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(reference);
    if (!dc || !dc->SelectObject(bitmap))
        return false;
    m_dc = std::move(dc);
    m_bitmap = std::move(bitmap);
    return true;
}
