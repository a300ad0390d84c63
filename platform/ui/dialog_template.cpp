/*
 * Turns a template's font and dialog units into pixels. The font is measured once for its base
 * units, which then scale the coordinates.
 */
#include "platform/ui/dialog_template.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/screen.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_styles.h"

namespace plat {

Font DialogFontFor(const DialogTemplate& t)
{
    if (!(t.style & DS_SETFONT) || t.fontPointSize <= 0)
        return Font::Default();
    // A negative height asks for the character height without internal leading. At 96 pixels per
    // inch, 12 points give -16.
    int height = -MulDiv(t.fontPointSize, GetScreenInfo().logPixels, 72);
    return Font::CreateFont(height, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, t.fontFace);
}

Size DialogBaseUnits(const Font& font)
{
    std::unique_ptr<DC> dc = DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(font ? font : Font::Default());
    Size letters = dc->GetTextExtent(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    TextMetric tm;
    dc->GetTextMetrics(&tm);
    // Adding 1 before halving rounds up: a width of 390 gives 15, then 16 / 2 = 8.
    Size units { (letters.cx / 26 + 1) / 2, tm.tmHeight };
    if (units.cx <= 0 || units.cy <= 0)
        units = { 8, 16 };
    return units;
}

Rect DialogUnitsToPixels(const Rect& u, Size base)
{
    return { MulDiv(u.left, base.cx, 4), MulDiv(u.top, base.cy, 8), MulDiv(u.right, base.cx, 4),
        MulDiv(u.bottom, base.cy, 8) };
}

bool MapDialogRect(HWND dialog, Rect* rect)
{
    // Windows without dialog state have no base units to convert with.
    if (!rect || !IsRegisteredWindow(dialog) || !dialog->dialog)
        return false;
    *rect = DialogUnitsToPixels(*rect, dialog->dialog->baseUnits);
    return true;
}

} // namespace plat
