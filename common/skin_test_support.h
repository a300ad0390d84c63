// For the tests of the skinned controls (include from *_test.cpp only, in
// test programs that link qvro_skins): picture files written for one test,
// the colour a window shows, owner-drawn menu items drawn on a canvas.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/bmp_file.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/ui/owner_draw.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/screenshot.h"
#include "tools/skins/skin_catalog.h"
#include "tools/skins/skin_writer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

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

// Short names of the draw actions and item states, for tables of cases.
inline constexpr plat::UINT kSelect = plat::ODA_SELECT;
inline constexpr plat::UINT kEntire = plat::ODA_DRAWENTIRE;
inline constexpr plat::UINT kFocus = plat::ODA_FOCUS;
inline constexpr plat::UINT kSelected = plat::ODS_SELECTED;
inline constexpr plat::UINT kChecked = plat::ODS_CHECKED;
inline constexpr plat::UINT kGrayed = plat::ODS_GRAYED;
inline constexpr plat::UINT kDisabled = plat::ODS_DISABLED;

// What a menu's owner gets to draw one owner-drawn item on the canvas,
// whose data is its base name.
inline plat::DRAWITEMSTRUCT MenuItemDraw(const TestCanvas& canvas, plat::UINT action, plat::UINT state,
    const plat::Rect& rect, const char* baseName)
{
    plat::DRAWITEMSTRUCT item;
    item.CtlType = plat::ODT_MENU;
    item.itemAction = action;
    item.itemState = state;
    item.hDC = canvas.dc();
    item.rcItem = rect;
    item.itemData = reinterpret_cast<plat::UINT_PTR>(baseName);
    return item;
}

// The centre, on the screen, of an item (by position) of the menu that
// shows now for that owner.
inline plat::Point TrackedItemCentre(plat::HWND owner, plat::HMENU menu, plat::UINT position)
{
    plat::Rect r;
    if (!plat::GetMenuItemRect(owner, menu, position, &r))
        return { -1, -1 };
    return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

// What the first `count` items of the menu that shows now show at their
// centres.
inline std::vector<plat::COLORREF> TrackedItemColours(plat::HWND owner, plat::HMENU menu, plat::UINT count)
{
    std::unique_ptr<plat::DC> screen = plat::DC::CreateCompatibleDC(nullptr);
    screen->SelectObject(plat::CaptureScreen());
    std::vector<plat::COLORREF> colours;
    for (plat::UINT i = 0; i < count; ++i) {
        const plat::Point p = TrackedItemCentre(owner, menu, i);
        colours.push_back(screen->GetPixel(p.x, p.y));
    }
    return colours;
}

// Writes the skin generator's pictures whose path starts with `prefix`
// below dir (laid out as the generator lays out its output); *count gets
// how many there were.
inline skins::SkinRoots WriteGeneratedSkins(const std::filesystem::path& dir, std::string_view prefix,
    std::size_t* count)
{
    skins::SkinCatalog some;
    for (const skins::SkinEntry& entry : skins::Catalog().entries)
        if (std::string_view(entry.path).substr(0, prefix.size()) == prefix)
            some.entries.push_back(entry);
    *count = some.entries.size();
    skins::SkinRoots roots = skins::OutputLayout(dir);
    if (!skins::WriteSkins(some, roots).Ok())
        *count = 0;
    return roots;
}

} // namespace skin_testing
