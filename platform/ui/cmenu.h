// CMenu: the C++ object of a menu, the base of the system's own menu
// classes (CBitmapMenu overrides DrawItem and MeasureItem).
//
// A CMenu owns the menu it made or attached: its destructor destroys it
// (Detach first to keep it). FromHandle gives the object attached to a
// menu, or for a menu without one an object that only carries the handle
// and lives as long as the menu, so GetSubMenu(1)->EnableMenuItem(...)
// works on any menu.
//
// Owner-drawn items: while a menu shows (TrackPopupMenu), WM_MEASUREITEM and
// WM_DRAWITEM (CtlType ODT_MENU, CtlID 0) go to the owner window first;
// when the owner does not answer them (the result is 0), the CMenu attached
// to the menu that holds the item gets MeasureItem or DrawItem. An owner
// whose own handler takes every WM_DRAWITEM (and so answers 1) hands the
// menu items on with RouteDrawItem, as the class library's base handler
// does.
#pragma once

#include "platform/ui/menu.h"
#include "platform/ui/owner_draw.h"

namespace plat {

class CWnd;

class CMenu {
public:
    CMenu();
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    static CMenu* FromHandle(HMENU menu);
    static CMenu* FromHandlePermanent(HMENU menu);

    // False when this object holds a menu already, or the menu is dead or
    // attached to another object.
    bool Attach(HMENU menu);
    HMENU Detach();

    bool CreateMenu();
    bool CreatePopupMenu();
    bool LoadMenu(const MenuTemplate& menuTemplate);
    bool DestroyMenu();

    CMenu* GetSubMenu(int position) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    UINT GetMenuState(UINT item, UINT flags) const;
    std::u16string GetMenuString(UINT item, UINT flags) const;

    bool AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, std::u16string_view text = {});
    bool AppendMenu(UINT flags, UINT_PTR idOrPopup, UINT_PTR itemData);
    bool InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, std::u16string_view text = {});
    bool InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, UINT_PTR itemData);
    bool ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, std::u16string_view text = {});
    bool ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, UINT_PTR itemData);
    bool DeleteMenu(UINT position, UINT flags);
    bool RemoveMenu(UINT position, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);

    // TrackPopupMenu (popup_menu.h) on this menu.
    int TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const Rect* rect = nullptr);

    // Owner-drawn items the owner left to the menu.
    virtual void DrawItem(DRAWITEMSTRUCT* item);
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);

    // An ODT_MENU item of the menu that shows now, to that menu's object;
    // false for other items or when the menu has none.
    static bool RouteDrawItem(DRAWITEMSTRUCT* item);
    static bool RouteMeasureItem(MEASUREITEMSTRUCT* item);

private:
    bool m_wrapper = false; // a FromHandle object: never destroys the menu
    friend CMenu* WrapperFor(HMENU);
};

} // namespace plat
