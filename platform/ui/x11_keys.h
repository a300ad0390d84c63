// Keyboard events of an X server as input of the layer: which virtual key a
// keysym is, and what to push for a key press so that the window sees the
// key and the text the user typed.
//
// The layer makes WM_CHAR itself from a key-down (TranslateMessage with its
// United States layout). A press pushes the key-down alone when that layout
// types the same text as the X keyboard, when the key types a control
// character or nothing, and while Ctrl (without Alt) is held; the text
// alone, as Char input, when the two differ (other layouts, letters outside
// ASCII, input-method text), since a key-down would make the wrong
// character; both when the layer types nothing for a key that the X
// keyboard gives text for.
#pragma once

#include "platform/ui/ui_types.h"

#include <string>

namespace plat {

// 0 for a keysym that is no key of the layer (a character of another
// layout, an unknown key).
UINT VirtualKeyForKeysym(unsigned long keysym);

struct X11KeyPress {
    unsigned long keysym = 0;     // as looked up with the event's modifiers
    unsigned long baseKeysym = 0; // the key's first keysym (no modifiers)
    std::u16string text;          // what the key typed (UTF-16)
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
};

struct X11KeyInput {
    UINT vk = 0;        // pushed as a key-down when keyDown
    bool keyDown = false;
    std::u16string chars; // pushed as Char input, one unit each
};

X11KeyInput InputForKeyPress(const X11KeyPress& press);

// The text of a keysym (Latin-1 keysyms and the keysyms that carry a code
// point), for servers where no input method gives the text.
std::u16string TextForKeysym(unsigned long keysym);

} // namespace plat
