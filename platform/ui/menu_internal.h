// Inside the windowing layer: what a menu handle points at. Menus are used
// on one thread; the set of live menus is guarded for IsMenu from anywhere.
#pragma once

#include "platform/ui/menu.h"

#include <memory>
#include <string>
#include <vector>

namespace plat {

class CMenu;

struct MenuItemRecord {
    UINT flags = 0;
    UINT id = 0;
    HMENU popup = nullptr;
    std::u16string text;
    UINT_PTR itemData = 0;
};

struct MenuObject {
    bool alive = true;
    bool popup = false; // made as a popup menu (not a menu bar)
    std::vector<MenuItemRecord> items;
    CMenu* attached = nullptr;          // the CMenu that owns the handle (CMenu::Attach)
    std::unique_ptr<CMenu> wrapper;     // what CMenu::FromHandle hands out otherwise
};

// The live menu, or null for a dead or unknown handle.
MenuObject* LiveMenu(HMENU menu);

// The item at the position or with the command id (depth first through
// the popups); *owner is the menu that holds it.
MenuItemRecord* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr);

} // namespace plat
