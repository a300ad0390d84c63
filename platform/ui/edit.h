// Edit controls: the layer's "Edit" window class and CEdit, the class that
// the system's own edits derive from (CColorEdit).
//
// Text: the control keeps its text (WM_SETTEXT, WM_GETTEXT); positions are
// UTF-16 units and the caret never stops inside a surrogate pair or a
// "\r\n". Single-line edits show one line, scrolled sideways to the caret
// with ES_AUTOHSCROLL and otherwise refusing what would not fit; multi-line
// edits (ES_MULTILINE) break at "\r\n", wrap at the width unless
// ES_AUTOHSCROLL, scroll up and down to the caret, and with WS_VSCROLL show
// a vertical scroll bar inside the control (scroll_bar.h).
//
// Input: typed characters replace the selection; Backspace and Delete
// remove; Left, Right, Home, End (with Ctrl the whole text), and in
// multi-line edits Up, Down, Page Up and Page Down move the caret, with
// Shift extending the selection; Enter starts a line in multi-line edits
// (in a dialog only with ES_WANTRETURN, else the dialog takes it); Ctrl+A
// selects all, Ctrl+C or Ctrl+Insert copies, Ctrl+X or Shift+Delete cuts,
// Ctrl+V or Shift+Insert pastes (a single-line edit takes the clipboard's
// first line). The mouse places the caret, drags a selection and selects a
// word with a double click. ES_READONLY edits select and copy only.
//
// The text limit (EM_LIMITTEXT; 32767 units at first, 0 for no limit)
// bounds typing, pasting and EM_REPLACESEL, which insert what fits and send
// EN_MAXTEXT when something did not; WM_SETTEXT is not bounded. ES_PASSWORD
// (or EM_SETPASSWORDCHAR) shows each character as the password character
// ('*') and never copies or cuts.
//
// Colours: each paint asks the parent with WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC
// for read-only or disabled edits), which a CColorEdit answers itself by
// reflection: the brush fills the control, the text colour and background
// colour of the context draw the text; the selection shows in the highlight
// colours while the edit has the focus (always with ES_NOHIDESEL), the
// caret as a line of the text colour.
//
// Notifications (WM_COMMAND to the parent): EN_SETFOCUS, EN_KILLFOCUS,
// EN_UPDATE then EN_CHANGE after every change of the text by the user, by
// EM_REPLACESEL and by WM_SETTEXT (single-line edits only, as on the
// platform), EN_MAXTEXT.
#pragma once

#include "platform/ui/cwnd.h"

namespace plat {

inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOVSCROLL = 0x0040;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_NOHIDESEL = 0x0100;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_WANTRETURN = 0x1000;

inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
inline constexpr WORD EN_UPDATE = 0x0400;
inline constexpr WORD EN_MAXTEXT = 0x0501;

inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_LINESCROLL = 0x00B6;
inline constexpr UINT EM_SCROLLCARET = 0x00B7;
inline constexpr UINT EM_GETMODIFY = 0x00B8;
inline constexpr UINT EM_SETMODIFY = 0x00B9;
inline constexpr UINT EM_GETLINECOUNT = 0x00BA;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_SETLIMITTEXT = 0x00C5; // EM_LIMITTEXT
inline constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
inline constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
inline constexpr UINT EM_POSFROMCHAR = 0x00D6;
inline constexpr UINT EM_CHARFROMPOS = 0x00D7;

inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;

class CEdit : public CWnd {
public:
    bool Create(DWORD style, const Rect& rect, HWND parent, int id);

    // start -1 removes the selection; end -1 is the end of the text. The
    // caret goes to end.
    void SetSel(int start, int end, bool noScroll = false);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(std::u16string_view text);
    void LimitText(int count = 0);
    void SetLimitText(UINT count) { LimitText(int(count)); }
    UINT GetLimitText() const;
    void SetPasswordChar(char16_t ch);
    char16_t GetPasswordChar() const;
    bool SetReadOnly(bool readOnly = true);
    bool GetModify() const;
    void SetModify(bool modified = true);
    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    void LineScroll(int lines);
    // Client coordinates of the character's top-left; the character at a
    // client point.
    Point PosFromChar(UINT index) const;
    int CharFromPos(Point pt) const;
    void Copy();
    void Cut();
    void Paste();
    void Clear();
};

} // namespace plat
