// The screen the drawing layer is compatible with: its size, depth and
// resolution. Memory device contexts made without a reference are
// compatible with it; window device contexts report it. The window backend
// sets it once at start-up (a headless run keeps the default).
#pragma once

namespace plat {

struct ScreenInfo {
    int width = 1024;
    int height = 768;
    int bitsPerPixel = 32;
    int logPixels = 96;
};

ScreenInfo GetScreenInfo();
void SetScreenInfo(const ScreenInfo& info);

} // namespace plat
