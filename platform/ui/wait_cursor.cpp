#include "platform/ui/wait_cursor.h"

namespace plat {

namespace {

// The user-interface thread's; the wait cursor is shown around work that
// thread does.
thread_local int t_count = 0;
thread_local HCURSOR t_before = nullptr;

} // namespace

void BeginWaitCursor()
{
    if (t_count++ == 0)
        t_before = GetCursor();
    SetCursor(LoadSystemCursor(IDC_WAIT));
}

void EndWaitCursor()
{
    if (t_count == 0)
        return;
    if (--t_count == 0)
        SetCursor(t_before ? t_before : LoadSystemCursor(IDC_ARROW));
}

void RestoreWaitCursor()
{
    if (t_count > 0)
        SetCursor(LoadSystemCursor(IDC_WAIT));
}

int WaitCursorCount()
{
    return t_count;
}

} // namespace plat
