// For the tests of the skinned controls (include from *_test.cpp only):
// picture files written for one test and the colour a window shows.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/bmp_file.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/ui/screenshot.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace skin_testing {

// A 24-bit BMP file of that size, each pixel coloured by colour(x, y).
inline bool WritePicture(const std::filesystem::path& path, int width, int height,
    const std::function<plat::COLORREF(int, int)>& colour)
{
    plat::Bitmap bitmap = plat::CreateBitmap(width, height, 1, 24, nullptr);
    if (!bitmap)
        return false;
    plat::BitmapSurface& surface = *bitmap.Surface();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            plat::COLORREF c = colour(x, y);
            surface.SetValue(x, y, std::uint32_t(plat::GetRValue(c)) << 16 | std::uint32_t(plat::GetGValue(c)) << 8
                    | std::uint32_t(plat::GetBValue(c)));
        }
    std::filesystem::create_directories(path.parent_path());
    return plat::WriteBmpFile(path, bitmap);
}

inline bool WriteSolidPicture(const std::filesystem::path& path, int width, int height, plat::COLORREF colour)
{
    return WritePicture(path, width, height, [colour](int, int) { return colour; });
}

// The colour at (x, y) of the window as it shows on its top-level window
// (the window's own frame included, so a child without one counts from
// its client origin).
inline plat::COLORREF WindowPixel(plat::HWND hwnd, int x, int y)
{
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(plat::CaptureWindow(hwnd));
    return dc->GetPixel(x, y);
}

// A 32-bit picture filled with one colour, with a memory context over it,
// for what draws into a context it is given (owner-drawn items).
class TestCanvas {
public:
    TestCanvas(int width, int height, plat::COLORREF ground)
        : m_bitmap(plat::CreateBitmap(width, height, 1, 32, nullptr))
        , m_dc(plat::DC::CreateCompatibleDC(nullptr))
    {
        m_dc->SelectObject(m_bitmap);
        m_dc->FillRect({ 0, 0, width, height }, plat::Brush::CreateSolidBrush(ground));
    }
    plat::DC* dc() const { return m_dc.get(); }
    plat::COLORREF Pixel(int x, int y) const { return m_dc->GetPixel(x, y); }

private:
    plat::Bitmap m_bitmap;
    std::unique_ptr<plat::DC> m_dc;
};

} // namespace skin_testing
