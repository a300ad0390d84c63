// Inside the windowing layer: the default non-client hit test and drawing.
#pragma once

#include "platform/ui/window_object.h"

namespace plat {

Rect CaptionRectInWindow(const WindowObject* w);
Rect CloseBoxInWindow(const WindowObject* w);
LRESULT DefaultNcHitTest(WindowObject* w, Point screen);
void DefaultNcPaint(WindowObject* w);

} // namespace plat
