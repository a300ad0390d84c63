// The wait cursor: shown from the first BeginWaitCursor until the matching
// last EndWaitCursor, which puts back the cursor that showed before. Calls
// nest; an unmatched EndWaitCursor does nothing. RestoreWaitCursor shows it
// again after something (a message box) changed the cursor meanwhile.
// CWaitCursor does it for the length of a scope, on every path out of it.
#pragma once

#include "platform/ui/cursor.h"

namespace plat {

void BeginWaitCursor();
void EndWaitCursor();
void RestoreWaitCursor();
int WaitCursorCount();

class CWaitCursor {
public:
    CWaitCursor() { BeginWaitCursor(); }
    ~CWaitCursor() { EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore() { RestoreWaitCursor(); }
};

} // namespace plat
