// A printed image page: the scanned page decoded from its substituted TIFF
// and stretched over the print area, black ink on white paper. One object
// serves a whole print call; each Load replaces the image.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

#include <cstddef>
#include <cstdint>

class CPageImageBitmap {
public:
    // Decodes a copy of the page data, which stays as it was. False, leaving
    // no image, when it does not decode.
    bool Load(const uint8_t* data, size_t count);
    bool HasImage() const { return static_cast<bool>(m_bitmap); }
    plat::Size ImageSize() const { return { m_width, m_height }; }

    // The whole image over rect; nothing without an image.
    void Draw(plat::DC& dc, const plat::Rect& rect) const;

private:
    plat::Bitmap m_bitmap; // 1 bit, 1 = white
    int m_width = 0;
    int m_height = 0;
};
