// Draws one entry of the catalogue into a new DIB section of the entry's
// size and depth, by the entry's style.
#pragma once

#include "tools/skins/skin_entry.h"

#include "platform/gdi/bitmap.h"

namespace skins {

plat::Bitmap DrawSkin(const SkinEntry& entry);

} // namespace skins
