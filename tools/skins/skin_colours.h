// The colours of the skins, per theme: the slate of the main window (the
// catalogue tree's own ground), the paper of the dialogs and the night blue
// of the installers, with cinnabar and gold as accents.
#pragma once

#include "tools/skins/skin_entry.h"

#include "platform/gdi/gdi_types.h"

namespace skins {

struct SkinColours {
    plat::COLORREF ground;        // window body
    plat::COLORREF groundShade;   // panels and rules on the body
    plat::COLORREF band;          // drag band, lower edge
    plat::COLORREF bandLight;     // drag band, upper edge
    plat::COLORREF title;         // text on the band
    plat::COLORREF ink;           // text on the body and on faces
    plat::COLORREF face;          // button face, normal
    plat::COLORREF faceHover;
    plat::COLORREF facePressed;
    plat::COLORREF faceDisabled;
    plat::COLORREF inkDisabled;
    plat::COLORREF light;         // bevel highlight
    plat::COLORREF dark;          // bevel shadow
    plat::COLORREF accent;        // latched and selected faces, seals
    plat::COLORREF accentInk;     // text on the accent
    plat::COLORREF gold;          // hover outline, ornaments
};

const SkinColours& ColoursOf(SkinTheme theme);

// The page colours of the six colour patterns (text, page), 1 to 6.
plat::COLORREF PatternText(int pattern);
plat::COLORREF PatternPage(int pattern);

} // namespace skins
