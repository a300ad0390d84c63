// The four pictures of a skinned button (normal, hover, pressed or checked,
// disabled) and the loading rule that both button classes share.
#pragma once

#include "platform/gdi/bitmap.h"

struct SkinButtonImages {
    plat::Bitmap normal;
    plat::Bitmap hover;
    plat::Bitmap pressed;   // the checked picture of a toggle
    plat::Bitmap disabled;

    // Drops the pictures held and loads the named files (skin_path.h names;
    // null or empty: none). 0 when the normal picture or the disabled one
    // fails (loading stops there) or when the hover or pressed one fails
    // (the others stay and the button works); 1 otherwise.
    int LoadFiles(const char* normalFile, const char* hoverFile, const char* pressedFile, const char* disabledFile);
    // The same from the module's bitmap resources by number (0: none).
    int LoadResources(unsigned normalId, unsigned hoverId, unsigned pressedId, unsigned disabledId);

    void Clear();
};
