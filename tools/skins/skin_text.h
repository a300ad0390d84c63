// Labels in the page font: centred lines that shrink until they fit their
// box, text at a point, and vertical text with one character per row. A
// height is the text cell's height in pixels.
#pragma once

#include "tools/skins/skin_canvas.h"

#include "platform/gdi/font.h"
#include "platform/gdi/gdi_types.h"

#include <string_view>

namespace skins {

struct TextInk {
    int height = 14;
    int weight = 400;
    plat::COLORREF colour = 0;
};

plat::Font PageFont(int height, int weight);

enum class TextAlign { Centre, Left };

// The lines of text ('\n' separated) in box, centred vertically and
// centred or left-aligned across, at the first height from ink.height down
// to minimum at which all of them fit; at minimum when none does.
void DrawInBox(SkinCanvas& canvas, const plat::Rect& box, std::u16string_view text, TextInk ink,
    TextAlign align = TextAlign::Centre, int minimum = 9);

// The lines of text with the top-left of the first at (x, y).
void DrawAt(SkinCanvas& canvas, int x, int y, std::u16string_view text, TextInk ink);

// The characters of text (line breaks dropped) down the middle of box, one
// per row, as large as the box allows up to ink.height.
void DrawVertical(SkinCanvas& canvas, const plat::Rect& box, std::u16string_view text, TextInk ink);

} // namespace skins
