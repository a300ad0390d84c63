/*
 * Loads the ground picture and draws it into a rectangle. The screen width decides the
 * destination, and the destination's size decides between a plain copy and a stretch.
 */
#include "controls/pageview/control/page_background.h"

#include "platform/gdi/bmp_file.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/sysroot/path_resolver.h"

#include <memory>
#include <optional>

plat::Bitmap LoadBackgroundPicture(const std::filesystem::path& root)
{
    // Without an installation folder the result is an empty bitmap, which DrawBackground skips.
    if (root.empty())
        return {};
    std::optional<std::filesystem::path> file = plat::ResolvePath(root, kBackgroundPicture);
    return file ? plat::LoadImageFromFile(*file) : plat::Bitmap();
}

plat::Rect BackgroundDestination(int screenWidth, plat::Size picture, const plat::Rect& rect)
{
    // Only the rectangle's origin counts here; a picture larger than the rectangle reaches beyond
    // it.
    if (screenWidth == kUnstretchedScreenWidth)
        return { rect.left, rect.top, rect.left + picture.cx, rect.top + picture.cy };
    return rect;
}

void DrawBackground(plat::DC& dc, const plat::Bitmap& picture, const plat::Rect& rect, int screenWidth)
{
    if (!picture)
        return;
    std::unique_ptr<plat::DC> source = plat::DC::CreateCompatibleDC(&dc);
    if (!source)
        return;
    source->SelectObject(picture);
    const plat::Size size = picture.GetSize();
    const plat::Rect to = BackgroundDestination(screenWidth, size, rect);
    // Compares sizes, not the screen, so a rectangle of exactly the picture's size is also copied
    // without scaling.
    if (to.Width() == size.cx && to.Height() == size.cy) {
        dc.BitBlt(to.left, to.top, size.cx, size.cy, source.get(), 0, 0, plat::SRCCOPY);
        return;
    }
    const int oldMode = dc.SetStretchBltMode(plat::COLORONCOLOR);
    dc.StretchBlt(to.left, to.top, to.Width(), to.Height(), source.get(), 0, 0, size.cx, size.cy, plat::SRCCOPY);
    // The DC belongs to the caller, so its stretch mode is put back.
    dc.SetStretchBltMode(oldMode);
}
