// Owner-drawn controls and menu items: what the owner gets with
// WM_DRAWITEM and WM_MEASUREITEM, with the platform's codes.
#pragma once

#include "platform/ui/ui_types.h"

namespace plat {

class DC;

inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODT_STATIC = 5;

inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;

inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODS_FOCUS = 0x0010;
inline constexpr UINT ODS_DEFAULT = 0x0020;

// WM_DRAWITEM lParam; the sender owns hDC for the length of the send.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr; // for menus: null (the menu is in itemData's owner)
    DC* hDC = nullptr;
    Rect rcItem;
    UINT_PTR itemData = 0;
};

// WM_MEASUREITEM lParam; the receiver fills itemWidth and itemHeight.
struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    UINT_PTR itemData = 0;
};

} // namespace plat

namespace plat {

// An owner-drawn control painting itself: WM_DRAWITEM to its parent for the
// whole item (ODA_DRAWENTIRE) with the control's id, that state and the
// paint context.
void DrawControlByParent(HWND control, UINT ctlType, UINT itemState, DC* dc, const Rect& rect);

} // namespace plat
