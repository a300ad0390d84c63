// The drawing styles. Each draws one entry onto a canvas of the entry's
// size and depth; the painter (skin_painter.h) picks the style.
#pragma once

#include "tools/skins/skin_canvas.h"
#include "tools/skins/skin_entry.h"

namespace skins {

void DrawButtonStyle(SkinCanvas& canvas, const SkinEntry& entry);   // Button, Toggle
void DrawChoiceStyle(SkinCanvas& canvas, const SkinEntry& entry);
void DrawMenuItemStyle(SkinCanvas& canvas, const SkinEntry& entry);
void DrawBackgroundStyle(SkinCanvas& canvas, const SkinEntry& entry);
void DrawBandStyle(SkinCanvas& canvas, const SkinEntry& entry);
void DrawPictureStyle(SkinCanvas& canvas, const SkinEntry& entry);
void DrawFigureStyle(SkinCanvas& canvas, const SkinEntry& entry);
void DrawCursorStyle(SkinCanvas& canvas, const SkinEntry& entry);

// The preferred text height of a label on a face of that height.
int LabelHeight(int faceHeight);

} // namespace skins
