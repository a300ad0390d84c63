// Showing a popup menu: TrackPopupMenu.
//
// The menu shows in a topmost window of its own at the point, aligned by
// the TPM_* flags and kept on the screen (it flips to the other side of the
// point when it does not fit). Owner-drawn items are measured
// (WM_MEASUREITEM) before it shows and drawn (WM_DRAWITEM: ODA_DRAWENTIRE
// when the menu paints, ODA_SELECT when the highlighted item changes), each
// through the owner first and the menu's CMenu when the owner leaves it
// (cmenu.h). The owner gets WM_INITMENUPOPUP before the menu shows.
//
// The call runs a modal loop (RunModalLoop, so every message passes the
// pre-translation as in any loop) until the user chooses or cancels. The
// menu takes the mouse (capture) and the keyboard for that time without
// moving the focus: the window that had the focus gets no WM_KILLFOCUS.
// - the pointer highlights the enabled or disabled item under it;
// - releasing the left button (and with TPM_RIGHTBUTTON the right one)
//   over an enabled command item chooses it; over a grayed or disabled
//   item, a separator or a popup item nothing happens;
// - a press outside the menu, Esc, Alt, losing the capture, the owner
//   going away and WM_QUIT cancel it;
// - Up and Down move the highlight, Enter chooses the highlighted item.
// Popup items of the menu show their text and an arrow; their menus do not
// open from a tracked menu.
//
// Result: with TPM_RETURNCMD the chosen command id, 0 when cancelled.
// Otherwise nonzero (0 only for a bad menu or owner, or while another menu
// is tracked on the thread), and the chosen command is posted to the owner
// as WM_COMMAND (MAKEWPARAM(id, 0), lParam 0) unless TPM_NONOTIFY.
#pragma once

#include "platform/ui/menu.h"

namespace plat {

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_HORIZONTAL = 0x0000;
inline constexpr UINT TPM_VERTICAL = 0x0040;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// The class of the menu's window.
inline constexpr char16_t kPopupMenuClass[] = u"#32768";

// x, y in screen coordinates; rect (may be null) is not used for placement.
int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner, const Rect* rect = nullptr);

// The menu being tracked on this thread and its window, or null.
HMENU TrackedMenu();
HWND TrackedMenuWindow();

// The screen rectangle of an item (by position) of the menu that shows
// now for that owner; false when that menu does not show.
bool GetMenuItemRect(HWND owner, HMENU menu, UINT position, Rect* rect);

} // namespace plat
