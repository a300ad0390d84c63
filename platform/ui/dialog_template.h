// Dialog templates as tables in code: the dialog's style, place and size,
// caption and font, and its controls, each with its window class, id,
// rectangle, styles and text.
//
// Positions and sizes are in dialog units of the template's font: a
// horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height (the base units, DialogBaseUnits).
// A dialog without DS_SETFONT uses the layer's default font. An item whose
// class is a braced class identifier ("{6E3D91AB-...}") is a hosted
// control, created through a control site (control_site.h).
#pragma once

#include "platform/gdi/font.h"
#include "platform/ui/ui_types.h"

#include <string_view>
#include <vector>

namespace plat {

struct DialogItem {
    std::u16string_view className; // "Button", "Static", "Edit", ... or a braced class id
    int id = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0; // WS_CHILD is always added
    DWORD exStyle = 0;
    std::u16string_view text;
};

struct DialogTemplate {
    int id = 0; // the resource number the system names it by
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::u16string_view caption;
    std::u16string_view fontFace; // with DS_SETFONT
    int fontPointSize = 0;
    std::vector<DialogItem> items;
};

// The font of the template (points at the screen's resolution).
Font DialogFontFor(const DialogTemplate& dialogTemplate);
// Horizontal: (width of the 52 letters / 26 + 1) / 2; vertical: the cell height.
Size DialogBaseUnits(const Font& font);
// Dialog units to pixels: x and widths × base x / 4, y and heights × base
// y / 8, each rounded to the nearest pixel.
Rect DialogUnitsToPixels(const Rect& units, Size baseUnits);
// In place, with the dialog's own base units.
bool MapDialogRect(HWND dialog, Rect* rect);

} // namespace plat
