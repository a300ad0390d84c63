// Menu 202 of the module, as a table: its sub-menu 0 "Page" is the edit
// menu the control shows after a drag selection (select all, unselect,
// copy, open WordPad). The sub-menus "Note" (a bookmark and the 17
// punctuation marks) and "back" (the edit items and the punctuation marks
// under "添加标点") belong to the menu as it was made, and no part of the
// control shows them.
#pragma once

#include "platform/ui/menu.h"

#include <string_view>

const plat::MenuTemplate& FoliocMenuTemplate();

// The name of punctuation command 32774 + index in the menu; empty past
// the last.
std::u16string_view PunctuationMenuName(int index);

// Sub-menu 0 of menu 202, taken out of it; the caller owns it. Null when
// the menu cannot be made.
plat::HMENU LoadEditMenu();
