// The keyboard layout of the layer (a United States layout): which
// character a key types with Shift, Caps Lock and Ctrl, and which key and
// Shift state type a character. TranslateMessage and the input script use
// it; a backend that gets characters from the system sends them as Char
// input instead.
#pragma once

#include "platform/ui/ui_types.h"

namespace plat {

// 0 when the key types nothing in that state. With Ctrl a letter types its
// control code (Ctrl+N is 0x0E) and Enter types a line feed (10).
char16_t CharacterForKey(UINT vk, bool shift, bool ctrl, bool capsLock);

// False for a character no key types (anything outside printable ASCII,
// tab, carriage return and line feed).
bool KeyForCharacter(char16_t ch, UINT* vk, bool* shift);

} // namespace plat
