// Inside the windowing layer: what the layer's controls share.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/ui/ui_types.h"

#include <memory>

namespace plat {

// The control's font (WM_SETFONT), else the default one.
Font ControlFont(HWND control);
// A memory context with the font selected, for measuring text.
std::unique_ptr<DC> MeasuringDC(const Font& font);

// WM_COMMAND to the control's parent: its id and the notification code.
void NotifyParent(HWND control, WORD code);

// The brush the parent gives with a WM_CTLCOLOR* message for the control;
// dc's text colour (COLOR_WINDOWTEXT) and background colour (the system
// colour defaultBackground) are set before the parent may change them. The
// system brush of defaultBackground when the parent gives none.
const Brush& AskParentColours(HWND control, UINT ctlColorMessage, DC* dc, int defaultBackground);

} // namespace plat
