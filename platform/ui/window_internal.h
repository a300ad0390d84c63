// Inside the windowing layer: moving a window without the checks and side
// effects of SetWindowPos (maximising, restoring, a site's own move).
#pragma once

#include "platform/ui/window_object.h"

namespace plat {

void MoveWindowInternal(WindowObject* w, const Rect& rectInParent, bool redraw);

} // namespace plat
