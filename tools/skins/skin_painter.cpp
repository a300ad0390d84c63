/*
 * Draws one catalogue entry: a canvas is made at the entry's size and depth, the function for its
 * style draws on it, and the finished bitmap is taken out and returned.
 */
#include "tools/skins/skin_painter.h"

#include "tools/skins/skin_canvas.h"
#include "tools/skins/skin_styles.h"

namespace skins {

plat::Bitmap DrawSkin(const SkinEntry& entry)
{
    SkinCanvas canvas(entry.width, entry.height, entry.bitsPerPixel);
    switch (entry.style) {
    // Both styles share one function, which receives the whole entry and so can still tell them
    // apart by its style and state.
    case SkinStyle::Button:
    case SkinStyle::Toggle:
        DrawButtonStyle(canvas, entry);
        break;
    case SkinStyle::Choice:
        DrawChoiceStyle(canvas, entry);
        break;
    case SkinStyle::MenuItem:
        DrawMenuItemStyle(canvas, entry);
        break;
    case SkinStyle::Background:
        DrawBackgroundStyle(canvas, entry);
        break;
    case SkinStyle::Band:
        DrawBandStyle(canvas, entry);
        break;
    case SkinStyle::Picture:
        DrawPictureStyle(canvas, entry);
        break;
    case SkinStyle::Figure:
        DrawFigureStyle(canvas, entry);
        break;
    case SkinStyle::Cursor:
        DrawCursorStyle(canvas, entry);
        break;
    }
    return canvas.TakeBitmap();
}

} // namespace skins
