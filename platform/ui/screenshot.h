// Screenshots: the screen as the top-level windows show on it (topmost
// last, minimised and hidden windows left out, the desktop colour between
// them), or one window as it shows on its top-level window, from the
// surfaces the layer draws, whatever the backend.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/ui/ui_types.h"

#include <filesystem>

namespace plat {

Bitmap CaptureScreen();
// The window's rectangle, frame included; parts hidden by its parents are
// black. Empty for a window that is gone.
Bitmap CaptureWindow(HWND hwnd);

bool SaveScreenshot(const std::filesystem::path& path);
bool SaveWindowShot(HWND hwnd, const std::filesystem::path& path);

} // namespace plat
