/*
 * Builds 32-bit bitmaps from the surfaces of top-level windows: the screen is composed window by
 * window over the desktop colour, and a single window is cut out of the surface of its top-level
 * window. The save functions hand the result to the PNG writer.
 */
#include "platform/ui/screenshot.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/png_writer.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_registry.h"

namespace plat {

Bitmap CaptureScreen()
{
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    Bitmap screen = CreateBitmap(width, height, 1, 32, nullptr);
    std::unique_ptr<DC> target = DC::CreateForSurface(screen);
    target->FillRect({ 0, 0, width, height }, GetSysColorBrush(COLOR_BACKGROUND));
    std::vector<WindowObject*> tops;
    {
        // The list is copied so that the lock is not held while drawing. A window may be gone by
        // its turn, hence the registration check in the loop.
        std::lock_guard lock(WindowTreeMutex());
        tops = Desktop()->children;
    }
    std::unique_ptr<DC> source = DC::CreateCompatibleDC(nullptr);
    // Walked backwards so that the topmost window, first in the list, is drawn last.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        WindowObject* w = *it;
        if (!IsRegisteredWindow(w) || !IsVisibleChain(w) || !w->surface)
            continue;
        source->SelectObject(w->surface);
        target->BitBlt(w->rect.left, w->rect.top, w->rect.Width(), w->rect.Height(), source.get(), 0, 0, SRCCOPY);
    }
    return screen;
}

Bitmap CaptureWindow(HWND hwnd)
{
    if (!IsRegisteredWindow(hwnd))
        return {};
    WindowObject* top = TopLevelOf(hwnd);
    // At least 1 x 1, so a window of no size still gives a bitmap.
    Bitmap shot = CreateBitmap(std::max(1, hwnd->rect.Width()), std::max(1, hwnd->rect.Height()), 1, 32, nullptr);
    if (!top->surface)
        return shot;
    Point o = OriginOnSurface(hwnd);
    Rect visible = VisibleWindowOnSurface(hwnd);
    if (visible.IsEmpty())
        return shot;
    std::unique_ptr<DC> target = DC::CreateForSurface(shot);
    std::unique_ptr<DC> source = DC::CreateCompatibleDC(nullptr);
    source->SelectObject(top->surface);
    // The target is relative to the window: with its origin at (20, 30) and the visible part
    // starting at (25, 30), the copy lands at (5, 0).
    target->BitBlt(visible.left - o.x, visible.top - o.y, visible.Width(), visible.Height(), source.get(),
        visible.left, visible.top, SRCCOPY);
    return shot;
}

bool SaveScreenshot(const std::filesystem::path& path)
{
    return WritePng(path, CaptureScreen());
}

bool SaveWindowShot(HWND hwnd, const std::filesystem::path& path)
{
    Bitmap shot = CaptureWindow(hwnd);
    return shot && WritePng(path, shot);
}

} // namespace plat
