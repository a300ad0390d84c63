// Menus: popup menus and their items, built from tables in code or item by
// item, with the platform's flags.
//
// A menu is a list of items; an item is a command (id, text), a separator,
// an owner-drawn item (id and a UINT_PTR of item data that reaches
// WM_MEASUREITEM and WM_DRAWITEM), or a popup that holds another menu. Each
// item is enabled, grayed (MF_GRAYED) or disabled (MF_DISABLED), and
// checked or not. Calls name an item by position (MF_BYPOSITION) or by
// command id (MF_BYCOMMAND, the default), which also looks into the popups
// of the menu, depth first, and takes the first item found.
//
// A menu owns its popups: DestroyMenu and DeleteMenu destroy them with it;
// RemoveMenu takes a popup out without destroying it. A destroyed menu's
// handle stays known as dead, so every call refuses it.
//
// Showing a menu is TrackPopupMenu (popup_menu.h); CMenu (cmenu.h) is the
// class that menus of the system derive from.
#pragma once

#include "platform/ui/ui_types.h"

#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct MenuObject;
using HMENU = MenuObject*;

// Item flags (AppendMenu, InsertMenu, ModifyMenu, GetMenuState).
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_SEPARATOR = 0x0800;
// What GetMenuState, EnableMenuItem and CheckMenuItem return for an item
// that does not exist.
inline constexpr UINT kNoMenuItem = 0xFFFFFFFF;

// A menu as a table: items in order; an item with popup items (or
// MF_POPUP) is a popup holding them. For MF_OWNERDRAW items, text is kept
// and itemData is what the owner is given.
struct MenuTemplateItem {
    std::u16string_view text;
    UINT id = 0;
    UINT flags = MF_STRING;
    std::vector<MenuTemplateItem> popup {};
    UINT_PTR itemData = 0;
};

struct MenuTemplate {
    int id = 0; // the resource number the system names it by
    std::vector<MenuTemplateItem> items {};
};

// What one item holds (GetMenuItemInfo).
struct MenuItemInfo {
    UINT flags = 0; // MF_* of the item, MF_HILITE excluded
    UINT id = 0;    // 0 for popups and separators
    HMENU subMenu = nullptr;
    std::u16string text;
    UINT_PTR itemData = 0;
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
// A menu (a menu bar's items as popups) from its table; null when the table
// has a popup without items.
HMENU LoadMenuIndirect(const MenuTemplate& menuTemplate);
bool DestroyMenu(HMENU menu);
bool IsMenu(HMENU menu);

// idOrPopup is the command id, or for MF_POPUP the popup's HMENU as a
// UINT_PTR (which the menu then owns). The text form is for strings,
// separators and popups; the itemData form is for MF_OWNERDRAW.
bool AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, std::u16string_view text = {});
bool AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, UINT_PTR itemData);
// position is a command id or, with MF_BYPOSITION, an index; an index past
// the end appends.
bool InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, std::u16string_view text = {});
bool InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, UINT_PTR itemData);
// Replaces the item (the popup it held is destroyed unless it stays the
// new item's popup).
bool ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, std::u16string_view text = {});
bool ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, UINT_PTR itemData);
bool DeleteMenu(HMENU menu, UINT position, UINT flags);
bool RemoveMenu(HMENU menu, UINT position, UINT flags);

// Return the item's previous MF_ENABLED/MF_GRAYED/MF_DISABLED (or
// MF_CHECKED/MF_UNCHECKED) state, or kNoMenuItem.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT CheckMenuItem(HMENU menu, UINT item, UINT flags);
// The item's flags; kNoMenuItem when there is none.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// -1 for a dead menu.
int GetMenuItemCount(HMENU menu);
// The command id at the position; kNoMenuItem for a popup or no item.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
std::u16string GetMenuString(HMENU menu, UINT item, UINT flags);
bool GetMenuItemInfo(HMENU menu, UINT item, bool byPosition, MenuItemInfo* info);

// The size of the check-mark space of menu items: width in the low word,
// height in the high word.
LONG_PTR GetMenuCheckMarkDimensions();

} // namespace plat
