// Tooltips: the layer's "tooltips_class32" window class and CToolTipCtrl.
//
// A tooltip control holds tools: a window (TTF_IDISHWND, the tool is the
// window uId) or a rectangle in the client coordinates of a window (hwnd,
// uId an id of the owner's choosing), each with its text. The owner feeds
// it the mouse messages of its windows through RelayEvent, from its
// PreTranslateMessage (message_pump.h), and the control decides:
// - the pointer resting on a tool for the initial delay (the double-click
//   time, 500 ms, unless set; on the layer's clock) shows the tip, a small
//   topmost window that takes no input, below and right of the pointer and
//   kept on the screen; moving inside the tool while waiting starts the
//   delay again;
// - the tip hides after the auto-pop delay (ten times the initial one), at
//   a button press, when the pointer leaves the tool, and when the control
//   is deactivated; it shows again only after the pointer has left the tool
//   and come back;
// - moving from a shown tip's tool straight onto another tool shows that
//   one after the reshow delay (a fifth of the initial one);
// - tools of hidden or destroyed windows never show; the first tool in
//   insertion order that holds the pointer wins.
// A tool matches only messages of its window or of windows inside it, so a
// window lying over the tool hides it from the pointer.
#pragma once

#include "platform/ui/cwnd.h"

#include <string>

namespace plat {

inline constexpr char16_t TOOLTIPS_CLASS[] = u"tooltips_class32";

inline constexpr DWORD TTS_ALWAYSTIP = 0x01;
inline constexpr DWORD TTS_NOPREFIX = 0x02;

inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_CENTERTIP = 0x0002;
inline constexpr UINT TTF_SUBCLASS = 0x0010;

inline constexpr DWORD TTDT_AUTOMATIC = 0;
inline constexpr DWORD TTDT_RESHOW = 1;
inline constexpr DWORD TTDT_AUTOPOP = 2;
inline constexpr DWORD TTDT_INITIAL = 3;

inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
inline constexpr UINT TTM_POP = WM_USER + 28;
inline constexpr UINT TTM_ADDTOOL = WM_USER + 50;
inline constexpr UINT TTM_DELTOOL = WM_USER + 51;
inline constexpr UINT TTM_NEWTOOLRECT = WM_USER + 52;
inline constexpr UINT TTM_GETTEXT = WM_USER + 56;
inline constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 57;

// What the TTM_* tool messages carry in lParam. A tool is named by hwnd and
// uId; TTM_GETTEXT fills text.
struct TOOLINFO {
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    UINT_PTR uId = 0;
    Rect rect;            // client coordinates of hwnd; not for TTF_IDISHWND
    std::u16string text;
};

class CToolTipCtrl : public CWnd {
public:
    // The control's window: a hidden pop-up owned by parent's top-level
    // window.
    bool Create(CWnd* parent, DWORD style = 0);

    // No rectangle and no id: the tool is the window itself; otherwise the
    // rectangle (the window's client area when null) under the id.
    bool AddTool(CWnd* wnd, std::u16string_view text, const Rect* toolRect = nullptr, UINT_PTR toolId = 0);
    void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(std::u16string_view text, CWnd* wnd, UINT_PTR toolId = 0);
    void SetToolRect(CWnd* wnd, UINT_PTR toolId, const Rect& rect);
    std::u16string GetText(CWnd* wnd, UINT_PTR toolId = 0) const;
    int GetToolCount() const;

    void RelayEvent(MSG* msg);
    void Activate(bool activate);
    void Pop();
    // The initial delay (TTDT_AUTOMATIC sets all three from it).
    void SetDelayTime(UINT ms);
    void SetDelayTime(DWORD which, int ms);
    int GetDelayTime(DWORD which) const;
};

} // namespace plat
