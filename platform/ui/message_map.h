// Message maps: how a window class of this system says which messages it
// handles. This is the one dispatch mechanism of the layer; the layer's own
// controls and dialogs use it, and so does every window class built on it.
//
// A class derived from CWnd lists its handlers in a table and returns it
// from its GetMessageMap override, chained to its base class's table:
//
//   const MessageMap& CSkinButton::GetMessageMap() const
//   {
//       static const MessageMap map(&CButton::GetMessageMap(), {
//           on::MouseMove(&CSkinButton::OnMouseMove),
//           on::Timer(&CSkinButton::OnTimer),
//           on::Paint(&CSkinButton::OnPaint),
//       });
//       return map;
//   }
//
// (calling the base class's GetMessageMap by its qualified name gives its
// own table). A message goes to the first matching entry of the most
// derived table, then of its bases; a message that no entry takes goes to
// CWnd::DefWindowProc, which is the window's previous procedure (the
// control's own behaviour for a subclassed control, the dialog manager for
// a dialog, DefWindowProc otherwise). A handler that wants that default as
// well calls CWnd::Default().
//
// The on:: builders give each message its unpacked arguments, as the
// handlers of the platform's class library take them. WM_COMMAND entries
// match a control's notification code (on::Control, on::Clicked) or, for
// on::Command, a menu or accelerator command or a button click (code 0).
// Messages that a parent gets about a child control (WM_COMMAND, WM_NOTIFY,
// WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR*) are first offered to the
// child's own table as reflected messages (on::...Reflect), so a control
// class can handle its own notifications; the parent sees them only when
// the child does not take them.
#pragma once

#include "platform/gdi/brush.h"
#include "platform/ui/messages.h"
#include "platform/ui/owner_draw.h"
#include "platform/ui/window_procedure.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace plat {

class CWnd;
class DC;

struct MessageMapEntry {
    UINT message = 0;
    UINT lastMessage = 0; // entries may take a range of message numbers
    UINT code = 0;        // WM_COMMAND and WM_NOTIFY: the notification code
    UINT firstId = 0;     // WM_COMMAND and WM_NOTIFY: the ids taken
    UINT lastId = 0;
    // Returns false when it leaves the message to the next entry.
    std::function<bool(CWnd&, UINT, WPARAM, LPARAM, LRESULT&)> handler;
};

class MessageMap {
public:
    MessageMap(const MessageMap* base, std::vector<MessageMapEntry> entries);

    // Runs the first matching entry that takes the message; false when
    // none did.
    bool Dispatch(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) const;
    bool Handles(UINT message, WPARAM wParam, LPARAM lParam) const;

private:
    bool Matches(const MessageMapEntry& entry, UINT message, WPARAM wParam, LPARAM lParam) const;

    const MessageMap* m_base;
    std::vector<MessageMapEntry> m_entries;
};

// The entry builders.
namespace on {

namespace detail {

template<typename T>
T& As(CWnd& wnd)
{
    return static_cast<T&>(wnd);
}

inline MessageMapEntry Entry(UINT message, std::function<bool(CWnd&, UINT, WPARAM, LPARAM, LRESULT&)> handler)
{
    MessageMapEntry e;
    e.message = message;
    e.lastMessage = message;
    e.handler = std::move(handler);
    return e;
}

template<typename T>
MessageMapEntry Void(UINT message, void (T::*fn)())
{
    return Entry(message, [fn](CWnd& w, UINT, WPARAM, LPARAM, LRESULT& r) {
        (As<T>(w).*fn)();
        r = 0;
        return true;
    });
}

template<typename T>
MessageMapEntry Mouse(UINT message, void (T::*fn)(UINT, Point))
{
    return Entry(message, [fn](CWnd& w, UINT, WPARAM wp, LPARAM lp, LRESULT& r) {
        (As<T>(w).*fn)(UINT(wp), PointFromLParam(lp));
        r = 0;
        return true;
    });
}

template<typename T>
MessageMapEntry Key(UINT message, void (T::*fn)(UINT, UINT, UINT))
{
    return Entry(message, [fn](CWnd& w, UINT, WPARAM wp, LPARAM lp, LRESULT& r) {
        (As<T>(w).*fn)(UINT(wp), UINT(LOWORD(std::uintptr_t(lp))), UINT(HIWORD(std::uintptr_t(lp))));
        r = 0;
        return true;
    });
}

} // namespace detail

// Window messages.
template<typename T>
MessageMapEntry Create(int (T::*fn)(CREATESTRUCT*))
{
    return detail::Entry(WM_CREATE, [fn](CWnd& w, UINT, WPARAM, LPARAM lp, LRESULT& r) {
        r = (detail::As<T>(w).*fn)(LParamToPtr<CREATESTRUCT>(lp));
        return true;
    });
}
template<typename T> MessageMapEntry Destroy(void (T::*fn)()) { return detail::Void(WM_DESTROY, fn); }
template<typename T> MessageMapEntry NcDestroy(void (T::*fn)()) { return detail::Void(WM_NCDESTROY, fn); }
template<typename T> MessageMapEntry Close(void (T::*fn)()) { return detail::Void(WM_CLOSE, fn); }
template<typename T> MessageMapEntry Paint(void (T::*fn)()) { return detail::Void(WM_PAINT, fn); }
template<typename T> MessageMapEntry NcPaint(void (T::*fn)()) { return detail::Void(WM_NCPAINT, fn); }

template<typename T>
MessageMapEntry EraseBkgnd(bool (T::*fn)(DC*))
{
    return detail::Entry(WM_ERASEBKGND, [fn](CWnd& w, UINT, WPARAM wp, LPARAM, LRESULT& r) {
        r = (detail::As<T>(w).*fn)(reinterpret_cast<DC*>(wp)) ? 1 : 0;
        return true;
    });
}

template<typename T>
MessageMapEntry Timer(void (T::*fn)(UINT_PTR))
{
    return detail::Entry(WM_TIMER, [fn](CWnd& w, UINT, WPARAM wp, LPARAM, LRESULT& r) {
        (detail::As<T>(w).*fn)(UINT_PTR(wp));
        r = 0;
        return true;
    });
}

template<typename T>
MessageMapEntry Size(void (T::*fn)(UINT, int, int))
{
    return detail::Entry(WM_SIZE, [fn](CWnd& w, UINT, WPARAM wp, LPARAM lp, LRESULT& r) {
        (detail::As<T>(w).*fn)(UINT(wp), GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        r = 0;
        return true;
    });
}

template<typename T>
MessageMapEntry Move(void (T::*fn)(int, int))
{
    return detail::Entry(WM_MOVE, [fn](CWnd& w, UINT, WPARAM, LPARAM lp, LRESULT& r) {
        (detail::As<T>(w).*fn)(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        r = 0;
        return true;
    });
}

template<typename T>
MessageMapEntry ShowWindow(void (T::*fn)(bool, UINT))
{
    return detail::Entry(WM_SHOWWINDOW, [fn](CWnd& w, UINT, WPARAM wp, LPARAM lp, LRESULT& r) {
        (detail::As<T>(w).*fn)(wp != 0, UINT(lp));
        r = 0;
        return true;
    });
}

template<typename T>
MessageMapEntry Enable(void (T::*fn)(bool))
{
    return detail::Entry(WM_ENABLE, [fn](CWnd& w, UINT, WPARAM wp, LPARAM, LRESULT& r) {
        (detail::As<T>(w).*fn)(wp != 0);
        r = 0;
        return true;
    });
}

template<typename T>
MessageMapEntry Activate(void (T::*fn)(UINT, HWND, bool))
{
    return detail::Entry(WM_ACTIVATE, [fn](CWnd& w, UINT, WPARAM wp, LPARAM lp, LRESULT& r) {
        (detail::As<T>(w).*fn)(UINT(LOWORD(wp)), LParamToPtr<WindowObject>(lp), HIWORD(wp) != 0);
        r = 0;
        return true;
    });
}

template<typename T>
MessageMapEntry SetFocus(void (T::*fn)(HWND))
{
    return detail::Entry(WM_SETFOCUS, [fn](CWnd& w, UINT, WPARAM wp, LPARAM, LRESULT& r) {
        (detail::As<T>(w).*fn)(reinterpret_cast<HWND>(wp));
        r = 0;
        return true;
    });
}

template<typename T>
MessageMapEntry KillFocus(void (T::*fn)(HWND))
{
    return detail::Entry(WM_KILLFOCUS, [fn](CWnd& w, UINT, WPARAM wp, LPARAM, LRESULT& r) {
        (detail::As<T>(w).*fn)(reinterpret_cast<HWND>(wp));
        r = 0;
        return true;
    });
}

template<typename T> MessageMapEntry MouseMove(void (T::*fn)(UINT, Point)) { return detail::Mouse(WM_MOUSEMOVE, fn); }
template<typename T> MessageMapEntry LButtonDown(void (T::*fn)(UINT, Point)) { return detail::Mouse(WM_LBUTTONDOWN, fn); }
template<typename T> MessageMapEntry LButtonUp(void (T::*fn)(UINT, Point)) { return detail::Mouse(WM_LBUTTONUP, fn); }
template<typename T> MessageMapEntry LButtonDblClk(void (T::*fn)(UINT, Point)) { return detail::Mouse(WM_LBUTTONDBLCLK, fn); }
template<typename T> MessageMapEntry RButtonDown(void (T::*fn)(UINT, Point)) { return detail::Mouse(WM_RBUTTONDOWN, fn); }
template<typename T> MessageMapEntry RButtonUp(void (T::*fn)(UINT, Point)) { return detail::Mouse(WM_RBUTTONUP, fn); }
template<typename T> MessageMapEntry RButtonDblClk(void (T::*fn)(UINT, Point)) { return detail::Mouse(WM_RBUTTONDBLCLK, fn); }
template<typename T> MessageMapEntry MButtonDown(void (T::*fn)(UINT, Point)) { return detail::Mouse(WM_MBUTTONDOWN, fn); }
template<typename T> MessageMapEntry MButtonUp(void (T::*fn)(UINT, Point)) { return detail::Mouse(WM_MBUTTONUP, fn); }
// Non-client mouse messages: the hit-test code and the point in screen coordinates.
template<typename T> MessageMapEntry NcLButtonDown(void (T::*fn)(UINT, Point)) { return detail::Mouse(WM_NCLBUTTONDOWN, fn); }
template<typename T> MessageMapEntry NcMouseMove(void (T::*fn)(UINT, Point)) { return detail::Mouse(WM_NCMOUSEMOVE, fn); }

// Keys: the key or character, the repeat count, the flags (the high word
// of lParam).
template<typename T> MessageMapEntry KeyDown(void (T::*fn)(UINT, UINT, UINT)) { return detail::Key(WM_KEYDOWN, fn); }
template<typename T> MessageMapEntry KeyUp(void (T::*fn)(UINT, UINT, UINT)) { return detail::Key(WM_KEYUP, fn); }
template<typename T> MessageMapEntry SysKeyDown(void (T::*fn)(UINT, UINT, UINT)) { return detail::Key(WM_SYSKEYDOWN, fn); }
template<typename T> MessageMapEntry SysKeyUp(void (T::*fn)(UINT, UINT, UINT)) { return detail::Key(WM_SYSKEYUP, fn); }
template<typename T> MessageMapEntry Char(void (T::*fn)(UINT, UINT, UINT)) { return detail::Key(WM_CHAR, fn); }
template<typename T> MessageMapEntry SysChar(void (T::*fn)(UINT, UINT, UINT)) { return detail::Key(WM_SYSCHAR, fn); }

// The point is in screen coordinates; the result is an HT* code.
template<typename T>
MessageMapEntry NcHitTest(LRESULT (T::*fn)(Point))
{
    return detail::Entry(WM_NCHITTEST, [fn](CWnd& w, UINT, WPARAM, LPARAM lp, LRESULT& r) {
        r = (detail::As<T>(w).*fn)(PointFromLParam(lp));
        return true;
    });
}

template<typename T>
MessageMapEntry SetCursor(bool (T::*fn)(HWND, UINT, UINT))
{
    return detail::Entry(WM_SETCURSOR, [fn](CWnd& w, UINT, WPARAM wp, LPARAM lp, LRESULT& r) {
        r = (detail::As<T>(w).*fn)(reinterpret_cast<HWND>(wp), UINT(std::int16_t(LOWORD(std::uintptr_t(lp)))),
                UINT(HIWORD(std::uintptr_t(lp))))
            ? 1
            : 0;
        return true;
    });
}

// Every WM_CTLCOLOR* message; ctlColor is CTLCOLOR_*. The brush stays the
// handler's (a member); returning null gives the default colours.
template<typename T>
MessageMapEntry CtlColor(const Brush* (T::*fn)(DC*, HWND, UINT))
{
    MessageMapEntry e = detail::Entry(WM_CTLCOLORMSGBOX, [fn](CWnd& w, UINT message, WPARAM wp, LPARAM lp, LRESULT& r) {
        const Brush* brush = (detail::As<T>(w).*fn)(reinterpret_cast<DC*>(wp), LParamToPtr<WindowObject>(lp),
            message - WM_CTLCOLORMSGBOX);
        if (!brush)
            return false;
        r = reinterpret_cast<LRESULT>(brush);
        return true;
    });
    e.lastMessage = WM_CTLCOLORSTATIC;
    return e;
}

template<typename T>
MessageMapEntry DrawItem(void (T::*fn)(int, DRAWITEMSTRUCT*))
{
    return detail::Entry(WM_DRAWITEM, [fn](CWnd& w, UINT, WPARAM wp, LPARAM lp, LRESULT& r) {
        (detail::As<T>(w).*fn)(int(wp), LParamToPtr<DRAWITEMSTRUCT>(lp));
        r = 1;
        return true;
    });
}

template<typename T>
MessageMapEntry MeasureItem(void (T::*fn)(int, MEASUREITEMSTRUCT*))
{
    return detail::Entry(WM_MEASUREITEM, [fn](CWnd& w, UINT, WPARAM wp, LPARAM lp, LRESULT& r) {
        (detail::As<T>(w).*fn)(int(wp), LParamToPtr<MEASUREITEMSTRUCT>(lp));
        r = 1;
        return true;
    });
}

template<typename T>
MessageMapEntry SysCommand(void (T::*fn)(UINT, LPARAM))
{
    return detail::Entry(WM_SYSCOMMAND, [fn](CWnd& w, UINT, WPARAM wp, LPARAM lp, LRESULT& r) {
        (detail::As<T>(w).*fn)(UINT(wp), lp);
        r = 0;
        return true;
    });
}

template<typename T>
MessageMapEntry CaptureChanged(void (T::*fn)(HWND))
{
    return detail::Entry(WM_CAPTURECHANGED, [fn](CWnd& w, UINT, WPARAM, LPARAM lp, LRESULT& r) {
        (detail::As<T>(w).*fn)(LParamToPtr<WindowObject>(lp));
        r = 0;
        return true;
    });
}

template<typename T>
MessageMapEntry GetDlgCode(UINT (T::*fn)())
{
    return detail::Entry(WM_GETDLGCODE, [fn](CWnd& w, UINT, WPARAM, LPARAM, LRESULT& r) {
        r = LRESULT((detail::As<T>(w).*fn)());
        return true;
    });
}

// Any message with its raw parameters.
template<typename T>
MessageMapEntry Message(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM))
{
    return detail::Entry(message, [fn](CWnd& w, UINT, WPARAM wp, LPARAM lp, LRESULT& r) {
        r = (detail::As<T>(w).*fn)(wp, lp);
        return true;
    });
}

// Commands and control notifications.
template<typename T>
MessageMapEntry Control(WORD code, UINT id, void (T::*fn)())
{
    MessageMapEntry e = detail::Void(WM_COMMAND, fn);
    e.code = code;
    e.firstId = e.lastId = id;
    return e;
}
template<typename T> MessageMapEntry Command(UINT id, void (T::*fn)()) { return Control(0, id, fn); }
template<typename T> MessageMapEntry Clicked(UINT id, void (T::*fn)()) { return Control(BN_CLICKED, id, fn); }

template<typename T>
MessageMapEntry ControlRange(WORD code, UINT firstId, UINT lastId, void (T::*fn)(UINT))
{
    MessageMapEntry e = detail::Entry(WM_COMMAND, [fn](CWnd& w, UINT, WPARAM wp, LPARAM, LRESULT& r) {
        (detail::As<T>(w).*fn)(UINT(LOWORD(wp)));
        r = 0;
        return true;
    });
    e.code = code;
    e.firstId = firstId;
    e.lastId = lastId;
    return e;
}
template<typename T>
MessageMapEntry CommandRange(UINT firstId, UINT lastId, void (T::*fn)(UINT))
{
    return ControlRange(0, firstId, lastId, fn);
}

template<typename T>
MessageMapEntry Notify(UINT code, UINT id, void (T::*fn)(NMHDR*, LRESULT*))
{
    MessageMapEntry e = detail::Entry(WM_NOTIFY, [fn](CWnd& w, UINT, WPARAM, LPARAM lp, LRESULT& r) {
        r = 0;
        (detail::As<T>(w).*fn)(LParamToPtr<NMHDR>(lp), &r);
        return true;
    });
    e.code = code;
    e.firstId = e.lastId = id;
    return e;
}

// Reflected: what the control's parent was told about the control itself.
template<typename T>
MessageMapEntry ControlReflect(WORD code, void (T::*fn)())
{
    MessageMapEntry e = detail::Void(WM_REFLECT_BASE + WM_COMMAND, fn);
    e.code = code;
    return e;
}

template<typename T>
MessageMapEntry NotifyReflect(UINT code, void (T::*fn)(NMHDR*, LRESULT*))
{
    MessageMapEntry e = detail::Entry(WM_REFLECT_BASE + WM_NOTIFY, [fn](CWnd& w, UINT, WPARAM, LPARAM lp, LRESULT& r) {
        r = 0;
        (detail::As<T>(w).*fn)(LParamToPtr<NMHDR>(lp), &r);
        return true;
    });
    e.code = code;
    return e;
}

// Null leaves the colours to the parent.
template<typename T>
MessageMapEntry CtlColorReflect(const Brush* (T::*fn)(DC*, UINT))
{
    MessageMapEntry e = detail::Entry(WM_REFLECT_BASE + WM_CTLCOLORMSGBOX,
        [fn](CWnd& w, UINT message, WPARAM wp, LPARAM, LRESULT& r) {
            const Brush* brush = (detail::As<T>(w).*fn)(reinterpret_cast<DC*>(wp),
                message - WM_REFLECT_BASE - WM_CTLCOLORMSGBOX);
            if (!brush)
                return false;
            r = reinterpret_cast<LRESULT>(brush);
            return true;
        });
    e.lastMessage = WM_REFLECT_BASE + WM_CTLCOLORSTATIC;
    return e;
}

template<typename T>
MessageMapEntry DrawItemReflect(void (T::*fn)(DRAWITEMSTRUCT*))
{
    return detail::Entry(WM_REFLECT_BASE + WM_DRAWITEM, [fn](CWnd& w, UINT, WPARAM, LPARAM lp, LRESULT& r) {
        (detail::As<T>(w).*fn)(LParamToPtr<DRAWITEMSTRUCT>(lp));
        r = 1;
        return true;
    });
}

template<typename T>
MessageMapEntry MeasureItemReflect(void (T::*fn)(MEASUREITEMSTRUCT*))
{
    return detail::Entry(WM_REFLECT_BASE + WM_MEASUREITEM, [fn](CWnd& w, UINT, WPARAM, LPARAM lp, LRESULT& r) {
        (detail::As<T>(w).*fn)(LParamToPtr<MEASUREITEMSTRUCT>(lp));
        r = 1;
        return true;
    });
}

} // namespace on

} // namespace plat
