/*
 * Keeps the current cursor and the show counter for the whole process in two independent atomics,
 * and hands out handles that point into a static table of system cursors. SetCursor tells the UI
 * backend only when the handle differs from the last one; ShowCursor only counts.
 */
#include "platform/ui/cursor.h"

#include "platform/ui/backend.h"

#include <array>
#include <atomic>

namespace plat {

namespace {

constexpr std::array<int, 9> kSystemIds = { IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_UPARROW, IDC_SIZEALL,
    IDC_NO, IDC_HAND, IDC_APPSTARTING };

const std::array<CursorObject, kSystemIds.size()>& SystemCursors()
{
    // Built once, on first use, and never changed afterwards, so the element addresses given out
    // as handles stay valid and comparable.
    static const std::array<CursorObject, kSystemIds.size()> cursors = [] {
        std::array<CursorObject, kSystemIds.size()> c;
        for (std::size_t i = 0; i < kSystemIds.size(); ++i)
            c[i].systemId = kSystemIds[i];
        return c;
    }();
    return cursors;
}

std::atomic<HCURSOR> g_cursor { nullptr };
std::atomic<int> g_showCount { 0 };

} // namespace

HCURSOR LoadSystemCursor(int id)
{
    for (const CursorObject& c : SystemCursors())
        if (c.systemId == id)
            return &c;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = g_cursor.exchange(cursor);
    if (old != cursor)
        CurrentUiBackend().CursorChanged(cursor);
    return old;
}

HCURSOR GetCursor()
{
    return g_cursor.load();
}

int ShowCursor(bool show)
{
    return show ? ++g_showCount : --g_showCount;
}

int CursorShowCount()
{
    return g_showCount.load();
}

} // namespace plat
