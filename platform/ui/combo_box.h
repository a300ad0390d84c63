// Combo boxes: the layer's "ComboBox" window class and CComboBox.
//
// Two kinds: a drop-down list (CBS_DROPDOWNLIST) shows the selected item in
// its field; a drop-down combo (CBS_DROPDOWN) has an edit in its field
// where the user types any text. Both drop their list below the field (above
// when it does not fit) from a click on the field's button (anywhere on the
// field of a drop-down list), F4 or Alt+Down; it shows up to eight items at a
// time with a scroll bar for the rest.
//
// While the list is down the pointer highlights items; a click on one
// chooses it, a click anywhere else (the field included) closes it without a
// choice; Up and Down move the highlight, Enter chooses, Esc closes. With the
// list up, Up and Down select the item before or after, and in a drop-down
// list a typed character selects the next item that starts with it.
// Choosing an item puts its text in the edit of a drop-down combo.
//
// Items are texts with a UINT_PTR of data each, in insertion order or, with
// CBS_SORT, sorted by text (ASCII letters compared without case). Searches
// ignore ASCII case: CB_FINDSTRING matches a prefix, CB_FINDSTRINGEXACT the
// whole text, each from the item after the start index, round the list.
// WM_GETTEXT gives the edit's text or the selected item's; WM_SETTEXT sets
// the edit or selects the item of exactly that text.
//
// Notifications (WM_COMMAND to the parent): CBN_SETFOCUS, CBN_KILLFOCUS;
// CBN_DROPDOWN before the list shows, CBN_CLOSEUP after it closed;
// CBN_SELCHANGE when the user changed the selection, then CBN_SELENDOK for a
// choice from the list (CBN_SELENDCANCEL when the list closed without one);
// CBN_EDITUPDATE and CBN_EDITCHANGE when the user changed the edit's text.
// CB_SETCURSEL and the other messages send none. The field asks the parent
// for its colours with WM_CTLCOLOREDIT, the list with WM_CTLCOLORLISTBOX.
#pragma once

#include "platform/ui/cwnd.h"

#include <string>

namespace plat {

inline constexpr DWORD CBS_SIMPLE = 0x0001;
inline constexpr DWORD CBS_DROPDOWN = 0x0002;
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
inline constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD CBS_HASSTRINGS = 0x0200;

inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD CBN_DBLCLK = 2;
inline constexpr WORD CBN_SETFOCUS = 3;
inline constexpr WORD CBN_KILLFOCUS = 4;
inline constexpr WORD CBN_EDITCHANGE = 5;
inline constexpr WORD CBN_EDITUPDATE = 6;
inline constexpr WORD CBN_DROPDOWN = 7;
inline constexpr WORD CBN_CLOSEUP = 8;
inline constexpr WORD CBN_SELENDOK = 9;
inline constexpr WORD CBN_SELENDCANCEL = 10;

inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;

inline constexpr LRESULT CB_ERR = -1;

// The control id of a drop-down combo's edit, as on the platform.
inline constexpr int kComboEditId = 1001;

class CComboBox : public CWnd {
public:
    bool Create(DWORD style, const Rect& rect, HWND parent, int id);

    int AddString(std::u16string_view text);
    int InsertString(int index, std::u16string_view text); // -1 appends
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    std::u16string GetLBText(int index) const;
    int GetLBTextLen(int index) const;
    int FindString(int startAfter, std::u16string_view text) const;
    int FindStringExact(int startAfter, std::u16string_view text) const;
    int SelectString(int startAfter, std::u16string_view text);
    UINT_PTR GetItemData(int index) const;
    int SetItemData(int index, UINT_PTR data);
    void ShowDropDown(bool show = true);
    bool GetDroppedState() const;
    // The dropped list's rectangle in screen coordinates.
    void GetDroppedControlRect(Rect* rect) const;
    bool LimitText(int count);
};

} // namespace plat
