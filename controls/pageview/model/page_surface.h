// An off-screen surface: a memory device context holding a bitmap of its
// own, into which a page is rendered once and from which painting copies.
#pragma once

#include "platform/gdi/dc.h"

#include <memory>

// The magnified rendering of a page is this many times the client's size.
inline constexpr int kMagnification = 3;

class PageSurface {
public:
    // A colour surface in the format of `reference` (32 bits per pixel when
    // there is none or it draws in monochrome), or a monochrome one.
    // False, leaving no surface, for an empty size or one too large.
    bool MakeColour(const plat::DC* reference, int width, int height);
    bool MakeMonochrome(int width, int height);
    // Holds an existing bitmap.
    bool Hold(const plat::Bitmap& bitmap);
    void Release();

    explicit operator bool() const { return m_dc != nullptr; }
    plat::DC* DC() const { return m_dc.get(); }
    const plat::Bitmap& Bitmap() const { return m_bitmap; }
    plat::Size Size() const { return m_bitmap.GetSize(); }
    plat::Rect Bounds() const { return { 0, 0, Size().cx, Size().cy }; }

private:
    bool Take(plat::Bitmap bitmap, const plat::DC* reference);

    std::unique_ptr<plat::DC> m_dc;
    plat::Bitmap m_bitmap;
};
