// Window classes: a name, a window procedure, a class style, a cursor and a
// background brush that every window of the class starts with. Names match
// ignoring ASCII case. The layer registers its own classes ("#32770" for
// dialogs, the controls) on first use.
#pragma once

#include "platform/gdi/brush.h"
#include "platform/ui/cursor.h"
#include "platform/ui/window_procedure.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace plat {

class CWnd;

struct WNDCLASS {
    UINT style = 0;                // CS_*
    WNDPROC lpfnWndProc = nullptr; // DefWindowProc when null
    HCURSOR hCursor = nullptr;     // null: the window sets its own
    Brush hbrBackground;           // empty: WM_ERASEBKGND erases nothing
    std::u16string lpszClassName;
};

// False when the name is empty or taken.
bool RegisterClass(const WNDCLASS& windowClass);
// False when the class is unknown or windows of it exist.
bool UnregisterClass(std::u16string_view className);
bool GetClassInfo(std::u16string_view className, WNDCLASS* out);
std::u16string GetClassName(HWND hwnd);
// The class style of the window's class (0 for a window that is gone).
UINT GetClassStyle(HWND hwnd);

// A class whose windows are each run by an object that `factory` makes
// when the window is created: the object's message map is the class's
// window procedure (this is how the layer's own controls are built, and
// what a CWnd that subclasses such a window hands its defaults to). The
// window owns the object and deletes it after WM_NCDESTROY.
using WindowImplementationFactory = std::function<std::unique_ptr<CWnd>()>;
bool RegisterImplementedClass(const WNDCLASS& windowClass, WindowImplementationFactory factory);

// A class of the layer's own, registered before the first window is made:
// a control module declares one static object per class.
class BuiltInWindowClass {
public:
    BuiltInWindowClass(WNDCLASS windowClass, WindowImplementationFactory factory = {});
};

} // namespace plat
