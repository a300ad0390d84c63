/*
 * Holds one process-wide ScreenInfo; the mutex keeps a reader from seeing a half-written one.
 */
#include "platform/gdi/screen.h"

#include <mutex>

namespace plat {

namespace {

std::mutex g_lock;
ScreenInfo g_screen;

} // namespace

ScreenInfo GetScreenInfo()
{
    std::lock_guard guard(g_lock);
    return g_screen;
}

void SetScreenInfo(const ScreenInfo& info)
{
    std::lock_guard guard(g_lock);
    g_screen = info;
}

} // namespace plat
