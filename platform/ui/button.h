// Buttons: the layer's "Button" window class and CButton, the class that
// the system's own buttons derive from (CSkinButton, CSkinToggleButton).
//
// What the class does now: push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON)
// and owner-drawn buttons (BS_OWNERDRAW). A press captures the mouse and
// pushes the button; moving out and back pops and pushes it; a release
// over it sends BN_CLICKED to the parent (WM_COMMAND), a release elsewhere
// sends nothing; Space does the same from the keyboard; BM_CLICK clicks. A
// double click acts as a press. Owner-drawn buttons ask their parent to
// draw them with WM_DRAWITEM (ODT_BUTTON; ODS_SELECTED while pushed,
// ODS_FOCUS, ODS_DISABLED): ODA_DRAWENTIRE when they paint, ODA_SELECT at
// once when they are pushed or released, ODA_FOCUS when they gain or lose
// the focus; it reaches CButton::DrawItem of a button attached to a
// CButton. Other buttons draw a plain face with their text. With BS_NOTIFY
// a button tells BN_SETFOCUS and BN_KILLFOCUS, and BN_DOUBLECLICKED before
// the press of a double click (owner-drawn buttons tell that one always).
#pragma once

#include "platform/ui/cwnd.h"

namespace plat {

inline constexpr WORD BN_SETFOCUS = 6;
inline constexpr WORD BN_KILLFOCUS = 7;

class CButton : public CWnd {
public:
    bool Create(std::u16string_view text, DWORD style, const Rect& rect, HWND parent, int id);

    UINT GetState() const;
    void SetState(bool pushed);
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, bool redraw = true);

    // Owner-drawn buttons draw here.
    virtual void DrawItem(DRAWITEMSTRUCT* item);

    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

} // namespace plat
