// CWnd: the C++ object of a window, the base of every window class of the
// system (dialogs, controls, the tooltip window, hosted-control wrappers).
//
// A CWnd gets its window in one of three ways:
// - it creates it (Create, CreateEx): the object handles the window's
//   messages from WM_NCCREATE on, and the class's procedure is its default;
// - it subclasses an existing window (SubclassWindow, SubclassDlgItem, the
//   data exchange's DDX_Control): the window's previous procedure (the
//   control's own behaviour) becomes its default;
// - it is the object of an implemented window class (window_class.h),
//   made and owned by the window.
// Messages reach WindowProc, which looks them up in the class's message map
// (message_map.h) and leaves the rest to DefWindowProc. When the window is
// destroyed the object lets go of it after WM_NCDESTROY and PostNcDestroy
// is called; destroying the object first destroys the window (after
// unsubclassing it, so no message reaches a half-destroyed object).
//
// FromHandle gives the object that handles a window's messages, or for a
// window without one an object of this class that only carries the handle
// and lives as long as the window (so GetDlgItem(id)->MoveWindow(...) works
// on any control).
#pragma once

#include "platform/gdi/dc.h"
#include "platform/ui/message_map.h"
#include "platform/ui/ui_types.h"

#include <memory>
#include <string>
#include <string_view>

namespace plat {

class ControlSite;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    static CWnd* FromHandle(HWND hwnd);
    // The object that subclassed or created the window; null otherwise.
    static CWnd* FromHandlePermanent(HWND hwnd);

    bool CreateEx(DWORD exStyle, std::u16string_view className, std::u16string_view windowName, DWORD style,
        const Rect& rect, HWND parent, int id, void* param = nullptr);
    bool Create(std::u16string_view className, std::u16string_view windowName, DWORD style, const Rect& rect,
        HWND parent, int id);
    bool DestroyWindow();
    bool SubclassWindow(HWND hwnd);
    bool SubclassDlgItem(int id, HWND parent);
    HWND UnsubclassWindow();
    // A hosted control's window: the object wraps it (its calls and its
    // control site) without handling its messages, which are the control's.
    bool AttachToControlSite(HWND hwnd);
    ControlSite* GetControlSite() const;

    // Overridables.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called for every message that a message loop takes for this window or
    // its children, before it is dispatched; true eats it.
    virtual bool PreTranslateMessage(MSG* msg);
    // A message the parent got about this control (see message_map.h); true
    // when handled, with *result the parent's answer.
    virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool PreCreateWindow(CREATESTRUCT& cs);
    virtual void PostNcDestroy();
    virtual const MessageMap& GetMessageMap() const;

    // The default handling of the message being handled.
    LRESULT Default();

    // The window calls of the platform's class library, on this window.
    bool ShowWindow(int command);
    bool EnableWindow(bool enable = true);
    bool IsWindowEnabled() const;
    bool IsWindowVisible() const;
    bool IsIconic() const;
    bool IsZoomed() const;
    bool MoveWindow(int x, int y, int width, int height, bool repaint = true);
    bool MoveWindow(const Rect& rect, bool repaint = true);
    bool SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags);
    bool BringWindowToTop();
    void GetWindowRect(Rect* rect) const;
    void GetClientRect(Rect* rect) const;
    void ClientToScreen(Point* point) const;
    void ClientToScreen(Rect* rect) const;
    void ScreenToClient(Point* point) const;
    void ScreenToClient(Rect* rect) const;
    void MapWindowPoints(HWND to, Rect* rect) const;
    void MapWindowPoints(HWND to, Point* points, int count) const;
    bool CenterWindow(HWND alternateOwner = nullptr);
    void Invalidate(bool erase = true);
    void InvalidateRect(const Rect* rect, bool erase = true);
    void ValidateRect(const Rect* rect);
    void UpdateWindow();
    std::unique_ptr<DC> GetDC();
    std::unique_ptr<DC> GetWindowDC();
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC callback = nullptr);
    bool KillTimer(UINT_PTR id);
    CWnd* SetCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* GetCapture();
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    CWnd* GetWindow(UINT relation) const;
    bool IsChild(HWND hwnd) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    void SetWindowText(std::u16string_view text);
    void SetWindowTextA(std::string_view ansiText);
    std::u16string GetWindowText() const;
    std::string GetWindowTextA() const;
    void SetDlgItemText(int id, std::u16string_view text);
    std::u16string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value, bool isSigned = true);
    int GetDlgItemInt(int id, bool* ok = nullptr, bool isSigned = true) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    bool ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    bool ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    void SetFont(const Font& font, bool redraw = true);
    Font GetFont() const;
    LPARAM SetIcon(LPARAM icon, bool big);

private:
    enum class Role { None, Created, Subclassed, Implementation, HandleOnly, Site };

    friend void AttachImplementationObject(WindowObject*, std::unique_ptr<CWnd>);
    friend void AttachCreatingWnd(WindowObject*, CWnd*);
    friend void ReleaseWindowObjects(WindowObject*);
    friend LRESULT AttachedWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT ImplementationWndProc(HWND, UINT, WPARAM, LPARAM);

    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam);
    bool ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    struct Current {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    Current m_current;
    WNDPROC m_superProc = nullptr;
    Role m_role = Role::None;
};

// Offers the message to the PreTranslateMessage of its window and then of
// each parent up to its top-level window; true when one of them ate it.
bool WalkPreTranslateTree(MSG* msg);

} // namespace plat
