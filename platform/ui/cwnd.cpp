/*
 * Ties CWnd objects to windows and routes messages through them. Attaching usually swaps the
 * window's procedure for a thunk that finds the object and calls Receive. From there WindowProc
 * asks OnWndMsg, which offers the message first to the child it concerns and then to the message
 * map; what nobody handles goes to the procedure saved at attachment. The role noted when the tie
 * is made decides how it is undone. The remaining methods mostly forward to the plat functions
 * with the stored handle.
 */
#include "platform/ui/cwnd.h"

#include "platform/ui/control_site.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint.h"
#include "platform/ui/timers.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

namespace plat {

// The procedures that bring a window's messages to its objects.

LRESULT AttachedWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The registry is asked before the handle is dereferenced. The object can be missing while
    // this procedure is still installed, for instance after Receive has detached it on
    // WM_NCDESTROY.
    CWnd* wnd = IsRegisteredWindow(hwnd) ? hwnd->attached : nullptr;
    if (!wnd)
        return plat::DefWindowProc(hwnd, message, wParam, lParam);
    return wnd->Receive(message, wParam, lParam);
}

// Serves the object the window itself owns. When an object is subclassed on top, a message runs
// through AttachedWndProc, then this procedure, then the one that was there before, each step
// reached through the saved m_superProc.
LRESULT ImplementationWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = IsRegisteredWindow(hwnd) ? hwnd->implementation.get() : nullptr;
    if (!wnd)
        return plat::DefWindowProc(hwnd, message, wParam, lParam);
    return wnd->Receive(message, wParam, lParam);
}

void AttachImplementationObject(WindowObject* w, std::unique_ptr<CWnd> implementation)
{
    if (!implementation)
        return;
    implementation->m_hWnd = w;
    implementation->m_role = CWnd::Role::Implementation;
    // Saved before the swap: in the other order m_superProc would be this same thunk, and an
    // unhandled message would come back to it endlessly.
    implementation->m_superProc = w->proc;
    w->proc = &ImplementationWndProc;
    w->implementation = std::move(implementation);
}

// Makes the tie for an object that is creating its window. The window gets only a plain pointer,
// so it does not own the object; CreateEx compares the m_hWnd set here with the handle it
// receives.
void AttachCreatingWnd(WindowObject* w, CWnd* wnd)
{
    wnd->m_hWnd = w;
    wnd->m_role = CWnd::Role::Created;
    wnd->m_superProc = w->proc;
    w->proc = &AttachedWndProc;
    w->attached = wnd;
}

// Cuts the links from both sides when the window goes. The attached object belongs to someone else
// and is only detached, while the implementation object is destroyed here. Its m_hWnd is cleared
// first, so its destructor returns at once.
void ReleaseWindowObjects(WindowObject* w)
{
    if (CWnd* attached = w->attached) {
        w->attached = nullptr;
        attached->m_hWnd = nullptr;
        attached->m_role = CWnd::Role::None;
    }
    if (w->implementation) {
        w->implementation->m_hWnd = nullptr;
        w->implementation.reset();
    }
    if (w->handleWrapper)
        w->handleWrapper->m_hWnd = nullptr; // the husk keeps it for stale pointers
}

CWnd::CWnd() = default;

// Only a created or subclassed object takes its window down with it; the other roles just forget
// the handle. Detaching comes first, because the derived parts are already gone and messages sent
// during destruction must not reach this object.
CWnd::~CWnd()
{
    if (!m_hWnd)
        return;
    if (m_role == Role::Created || m_role == Role::Subclassed) {
        HWND hwnd = UnsubclassWindow();
        if (IsWindow(hwnd))
            plat::DestroyWindow(hwnd);
    }
    m_hWnd = nullptr;
}

// Finds only an attached object. A window that has just an implementation object, a site or a
// handle wrapper gives null.
CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    if (!IsRegisteredWindow(hwnd))
        return nullptr;
    return hwnd->attached;
}

// Without an attached object, the window gets one wrapper that it owns and that later calls return
// again. The wrapper receives no messages, and attaching an object afterwards changes the result
// of this call but not pointers already handed out.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!IsRegisteredWindow(hwnd))
        return nullptr;
    if (hwnd->attached)
        return hwnd->attached;
    if (!hwnd->handleWrapper) {
        hwnd->handleWrapper = std::make_unique<CWnd>();
        hwnd->handleWrapper->m_hWnd = hwnd;
        hwnd->handleWrapper->m_role = Role::HandleOnly;
    }
    return hwnd->handleWrapper.get();
}

bool CWnd::CreateEx(DWORD exStyle, std::u16string_view className, std::u16string_view windowName, DWORD style,
    const Rect& rect, HWND parent, int id, void* param)
{
    if (m_hWnd)
        return false;
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hwndParent = parent;
    cs.id = id;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.Width();
    cs.cy = rect.Height();
    cs.style = style;
    cs.exStyle = exStyle;
    cs.name = windowName;
    cs.className = className;
    // The hook may change any field, and creation below uses the changed values. Returning false
    // cancels before a window exists.
    if (!PreCreateWindow(cs))
        return false;
    UiThreadState& thread = ThisUiThread();
    // Offered through the thread state before the call, since the check at the end succeeds only
    // if the tie is made while CreateWindowEx runs.
    thread.pendingAttach = this;
    HWND hwnd = CreateWindowEx(cs.exStyle, cs.className, cs.name, cs.style, cs.x, cs.y, cs.cx, cs.cy,
        cs.hwndParent, cs.id, cs.lpCreateParams);
    if (thread.pendingAttach == this)
        thread.pendingAttach = nullptr; // the class was unknown: nothing was made
    // The first test matters: after a failed creation both handles are null and would compare
    // equal. The second also fails when the object was detached again during creation.
    return hwnd && hwnd == m_hWnd;
}

bool CWnd::Create(std::u16string_view className, std::u16string_view windowName, DWORD style, const Rect& rect,
    HWND parent, int id)
{
    return CreateEx(0, className, windowName, style, rect, parent, id);
}

bool CWnd::DestroyWindow()
{
    return m_hWnd && plat::DestroyWindow(m_hWnd);
}

// Needs a free object and a live window of this thread with no attached object. An implementation
// object is no obstacle, as this one is stacked above it.
bool CWnd::SubclassWindow(HWND hwnd)
{
    if (m_hWnd || !OwnedByThisThread(hwnd) || hwnd->attached || hwnd->life != WindowLife::Alive)
        return false;
    m_hWnd = hwnd;
    m_role = Role::Subclassed;
    m_superProc = hwnd->proc;
    hwnd->proc = &AttachedWndProc;
    hwnd->attached = this;
    return true;
}

bool CWnd::SubclassDlgItem(int id, HWND parent)
{
    HWND item = plat::GetDlgItem(parent, id);
    if (!item)
        return false;
    // A control that has a site keeps its procedure; the object only takes the handle.
    if (item->site)
        return AttachToControlSite(item);
    return SubclassWindow(item);
}

// Detaches without destroying the window and returns the handle, which the object no longer knows.
// For roles other than Created and Subclassed, only the handle and role are cleared.
HWND CWnd::UnsubclassWindow()
{
    HWND hwnd = m_hWnd;
    if (!hwnd)
        return nullptr;
    if ((m_role == Role::Created || m_role == Role::Subclassed) && IsRegisteredWindow(hwnd) && hwnd->attached == this) {
        // Put back only while the thunk is still the current procedure; one installed later by
        // someone else must not be overwritten.
        if (hwnd->proc == &AttachedWndProc)
            hwnd->proc = m_superProc;
        hwnd->attached = nullptr;
    }
    m_hWnd = nullptr;
    m_role = Role::None;
    return hwnd;
}

// Leaves the window's procedure and attached pointer alone, so the object gets no messages through
// the thunks and FromHandlePermanent does not find it.
bool CWnd::AttachToControlSite(HWND hwnd)
{
    if (m_hWnd || !IsRegisteredWindow(hwnd) || !hwnd->site)
        return false;
    m_hWnd = hwnd;
    m_role = Role::Site;
    return true;
}

ControlSite* CWnd::GetControlSite() const
{
    return IsRegisteredWindow(m_hWnd) ? m_hWnd->site : nullptr;
}

LRESULT CWnd::Receive(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers can send further messages to the same object. Saving on the stack lets Default,
    // called after such a nested message, still pass on the outer one.
    Current saved = m_current;
    m_current = { message, wParam, lParam };
    LRESULT result = WindowProc(message, wParam, lParam);
    m_current = saved;
    // WM_NCDESTROY ends the tie once the handlers have run. An implementation object is left out
    // because its window owns it and ReleaseWindowObjects ends it. The handle is tested again
    // since a handler may have detached the object.
    if (message == WM_NCDESTROY && m_role != Role::Implementation && m_hWnd && m_hWnd->attached == this) {
        m_hWnd->attached = nullptr;
        m_hWnd = nullptr;
        m_role = Role::None;
        // Comes last and after detaching, so an override may delete the object: the destructor
        // then finds no window, and only the local result is used afterwards.
        PostNcDestroy();
    }
    return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

namespace {

// Names the child that a notification to the parent is about, or null. WM_MEASUREITEM carries only
// a control id, so the child is looked up; menu items are left out because no child window stands
// behind them.
HWND ChildConcerned(HWND self, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        return LParamToPtr<WindowObject>(lParam);
    case WM_NOTIFY: {
        const NMHDR* header = LParamToPtr<const NMHDR>(lParam);
        return header ? header->hwndFrom : nullptr;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = LParamToPtr<const DRAWITEMSTRUCT>(lParam);
        return item && item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        const MEASUREITEMSTRUCT* item = LParamToPtr<const MEASUREITEMSTRUCT>(lParam);
        return item && item->CtlType != ODT_MENU ? plat::GetDlgItem(self, int(item->CtlID)) : nullptr;
    }
    default:
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            return LParamToPtr<WindowObject>(lParam);
        return nullptr;
    }
}

} // namespace

// Offers a notification to the child's attached object first, then to its implementation object,
// and stops at the first that handles it. The target's m_current is written again after the call,
// so a target must outlive its own OnChildNotify.
bool CWnd::ReflectToChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    HWND child = ChildConcerned(m_hWnd, message, wParam, lParam);
    if (!child || child == m_hWnd || !IsRegisteredWindow(child))
        return false;
    for (CWnd* target : { child->attached, child->implementation.get() }) {
        if (!target)
            continue;
        Current saved = target->m_current;
        target->m_current = { message, wParam, lParam };
        bool handled = target->OnChildNotify(message, wParam, lParam, result);
        target->m_current = saved;
        if (handled)
            return true;
    }
    return false;
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The child comes first; the parent's own map sees a notification only if the child left it
    // unhandled.
    if (ReflectToChild(message, wParam, lParam, result))
        return true;
    return GetMessageMap().Dispatch(*this, message, wParam, lParam, *result);
}

bool CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The offset keeps reflected notifications apart from messages sent to the child itself: a
    // WM_COMMAND from the parent is looked up as WM_REFLECT_BASE + WM_COMMAND, not as WM_COMMAND.
    return GetMessageMap().Dispatch(*this, WM_REFLECT_BASE + message, wParam, lParam, *result);
}

// Calls the procedure that was current before this object was attached. A handler may have
// detached the object meanwhile, in which case the answer is 0.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_hWnd)
        return 0;
    return CallWindowProc(m_superProc, m_hWnd, message, wParam, lParam);
}

// Passes on the message as it arrived, whatever the handler did to its own copies of the
// parameters. Meaningful only while a message is being handled.
LRESULT CWnd::Default()
{
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

bool CWnd::PreTranslateMessage(MSG*)
{
    return false;
}

bool CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return true;
}

void CWnd::PostNcDestroy() { }

const MessageMap& CWnd::GetMessageMap() const
{
    static const MessageMap map(nullptr, {});
    return map;
}

// Asks the attached objects from the target window upwards and stops after the first window
// without WS_CHILD. For an edit field in a popup dialog, the field and the dialog are asked, but
// not the dialog's owner. A message without a window gives false.
bool WalkPreTranslateTree(MSG* msg)
{
    for (HWND hwnd = msg->hwnd; hwnd && IsWindow(hwnd);) {
        if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd))
            if (wnd->PreTranslateMessage(msg))
                return true;
        if (!(GetWindowStyle(hwnd) & WS_CHILD))
            break;
        hwnd = plat::GetParent(hwnd);
    }
    return false;
}

// The window calls.

bool CWnd::ShowWindow(int command) { return plat::ShowWindow(m_hWnd, command); }
bool CWnd::EnableWindow(bool enable) { return plat::EnableWindow(m_hWnd, enable); }
bool CWnd::IsWindowEnabled() const { return plat::IsWindowEnabled(m_hWnd); }
bool CWnd::IsWindowVisible() const { return plat::IsWindowVisible(m_hWnd); }
bool CWnd::IsIconic() const { return plat::IsIconic(m_hWnd); }
bool CWnd::IsZoomed() const { return plat::IsZoomed(m_hWnd); }

bool CWnd::MoveWindow(int x, int y, int width, int height, bool repaint)
{
    return plat::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

bool CWnd::MoveWindow(const Rect& rect, bool repaint)
{
    return plat::MoveWindow(m_hWnd, rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

bool CWnd::SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    return plat::SetWindowPos(m_hWnd, insertAfter, x, y, width, height, flags);
}

bool CWnd::BringWindowToTop() { return plat::BringWindowToTop(m_hWnd); }
void CWnd::GetWindowRect(Rect* rect) const { plat::GetWindowRect(m_hWnd, rect); }
void CWnd::GetClientRect(Rect* rect) const { plat::GetClientRect(m_hWnd, rect); }
void CWnd::ClientToScreen(Point* point) const { plat::ClientToScreen(m_hWnd, point); }
void CWnd::ClientToScreen(Rect* rect) const { plat::ClientToScreen(m_hWnd, rect); }
void CWnd::ScreenToClient(Point* point) const { plat::ScreenToClient(m_hWnd, point); }
void CWnd::ScreenToClient(Rect* rect) const { plat::ScreenToClient(m_hWnd, rect); }
void CWnd::MapWindowPoints(HWND to, Rect* rect) const { plat::MapWindowPoints(m_hWnd, to, rect); }
void CWnd::MapWindowPoints(HWND to, Point* points, int count) const { plat::MapWindowPoints(m_hWnd, to, points, count); }
bool CWnd::CenterWindow(HWND alternateOwner) { return plat::CenterWindow(m_hWnd, alternateOwner); }
void CWnd::Invalidate(bool erase) { plat::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(const Rect* rect, bool erase) { plat::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(const Rect* rect) { plat::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { plat::UpdateWindow(m_hWnd); }
// Without a window the two DC calls return null instead of passing a null handle on.
std::unique_ptr<DC> CWnd::GetDC() { return m_hWnd ? plat::GetDC(m_hWnd) : nullptr; }
std::unique_ptr<DC> CWnd::GetWindowDC() { return m_hWnd ? plat::GetWindowDC(m_hWnd) : nullptr; }

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC callback)
{
    return m_hWnd ? plat::SetTimer(m_hWnd, id, elapseMs, callback) : 0;
}

bool CWnd::KillTimer(UINT_PTR id) { return m_hWnd && plat::KillTimer(m_hWnd, id); }
// The objects returned through FromHandle, here and below, may be wrappers owned by their windows,
// so callers must not delete them or assume a derived type.
CWnd* CWnd::SetCapture() { return FromHandle(plat::SetCapture(m_hWnd)); }
CWnd* CWnd::SetFocus() { return FromHandle(plat::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(plat::GetFocus()); }
CWnd* CWnd::GetCapture() { return FromHandle(plat::GetCapture()); }
CWnd* CWnd::GetParent() const { return FromHandle(plat::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const { return FromHandle(plat::GetWindow(m_hWnd, GW_OWNER)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(plat::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(plat::GetDlgItem(m_hWnd, id)); }
CWnd* CWnd::GetWindow(UINT relation) const { return FromHandle(plat::GetWindow(m_hWnd, relation)); }
bool CWnd::IsChild(HWND hwnd) const { return plat::IsChild(m_hWnd, hwnd); }
int CWnd::GetDlgCtrlID() const { return plat::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int id) { return int(plat::SetWindowLongPtr(m_hWnd, GWL_ID, id)); }
void CWnd::SetWindowText(std::u16string_view text) { plat::SetWindowText(m_hWnd, text); }
void CWnd::SetWindowTextA(std::string_view ansiText) { plat::SetWindowTextA(m_hWnd, ansiText); }
std::u16string CWnd::GetWindowText() const { return plat::GetWindowText(m_hWnd); }
std::string CWnd::GetWindowTextA() const { return plat::GetWindowTextA(m_hWnd); }
void CWnd::SetDlgItemText(int id, std::u16string_view text) { plat::SetDlgItemText(m_hWnd, id, text); }
std::u16string CWnd::GetDlgItemText(int id) const { return plat::GetDlgItemText(m_hWnd, id); }
void CWnd::SetDlgItemInt(int id, int value, bool isSigned) { plat::SetDlgItemInt(m_hWnd, id, value, isSigned); }

int CWnd::GetDlgItemInt(int id, bool* ok, bool isSigned) const
{
    return plat::GetDlgItemInt(m_hWnd, id, ok, isSigned);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    return plat::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return plat::SendMessage(m_hWnd, message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_hWnd && plat::PostMessage(m_hWnd, message, wParam, lParam);
}

DWORD CWnd::GetStyle() const { return plat::GetWindowStyle(m_hWnd); }
DWORD CWnd::GetExStyle() const { return DWORD(plat::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }

bool CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD old = DWORD(plat::GetWindowLongPtr(m_hWnd, GWL_STYLE));
    // Removal comes before adding, so a bit named in both ends up set: 0x5 with remove 0x1 and add
    // 0x2 gives 0x6, while remove 0x1 and add 0x1 leaves 0x5 and returns false. False means
    // nothing changed.
    DWORD next = (old & ~remove) | add;
    if (next == old)
        return false;
    plat::SetWindowLongPtr(m_hWnd, GWL_STYLE, LONG_PTR(next));
    // The fixed flags make the zero position and size count for nothing; the call serves only to
    // apply the caller's flags, such as SWP_FRAMECHANGED.
    if (swpFlags)
        plat::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return true;
}

bool CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD old = DWORD(plat::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE));
    DWORD next = (old & ~remove) | add;
    if (next == old)
        return false;
    plat::SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, LONG_PTR(next));
    if (swpFlags)
        plat::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return true;
}

void CWnd::SetFont(const Font& font, bool redraw)
{
    // The message carries the font's address, not a copy. Being sent rather than posted, it is
    // handled while the reference is still valid.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(&font), redraw ? 1 : 0);
}

Font CWnd::GetFont() const
{
    // The answer is read as a Font address and copied at once; an answer of 0 gives a default
    // Font.
    const Font* font = reinterpret_cast<const Font*>(plat::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    return font ? *font : Font();
}

LPARAM CWnd::SetIcon(LPARAM icon, bool big)
{
    return SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, icon);
}

} // namespace plat
