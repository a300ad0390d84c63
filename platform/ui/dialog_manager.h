// The dialog manager: dialog windows made from templates, their default
// procedure and their keyboard interface.
//
// CreateDialogIndirect makes the dialog window (class "#32770") with its
// frame grown around the template's client size, sends it the template's
// font, creates the controls in template order (so that their z-order and
// tab order follow it), sends WM_INITDIALOG (wParam: the first control
// with WS_TABSTOP, which gets the focus when the answer is non-zero) and
// shows the dialog when the template has WS_VISIBLE. A control that cannot
// be made fails the whole dialog.
//
// DefDlgProc: WM_ERASEBKGND fills with the brush WM_CTLCOLORDLG gives;
// WM_CLOSE posts the click of IDCANCEL (unless that button is disabled);
// DM_GETDEFID/DM_SETDEFID keep the default button's id (IDOK at first);
// activation gives the focus back to the control that had it, else to the
// first tab stop.
//
// IsDialogMessage gives a dialog its keys: Tab and Shift+Tab move the focus
// between tab stops; Enter clicks the focused push button or the default
// button; Esc clicks IDCANCEL — each unless the focused control asks for
// the key (WM_GETDLGCODE). It takes only those key-downs; everything else
// is left to the loop to translate and dispatch.
#pragma once

#include "platform/ui/dialog_template.h"
#include "platform/ui/ui_types.h"

namespace plat {

class CWnd;

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// parent: the owner of a pop-up dialog, the parent of a child dialog (a
// dialog bar). dialogObject, when given, handles the dialog's messages
// from the first one (its default being DefDlgProc). Null on failure.
HWND CreateDialogIndirect(const DialogTemplate& dialogTemplate, HWND parent, CWnd* dialogObject, LPARAM initParam);

bool IsDialogMessage(HWND dialog, MSG* msg);

// The next (or previous) visible, enabled WS_TABSTOP control after
// control (null: from the start), round the dialog's children.
HWND GetNextDlgTabItem(HWND dialog, HWND control, bool previous);

} // namespace plat
