/*
 * Forwards class registration, removal and lookup to the registry's table, while queries by window
 * read the class entry that the window itself points at.
 */
#include "platform/ui/window_class.h"

#include "platform/ui/window_registry.h"

namespace plat {

bool RegisterClass(const WNDCLASS& windowClass)
{
    return AddWindowClass(windowClass, {});
}

bool RegisterImplementedClass(const WNDCLASS& windowClass, WindowImplementationFactory factory)
{
    // An empty factory is refused, since it would register an ordinary class with no object behind
    // its windows.
    if (!factory)
        return false;
    return AddWindowClass(windowClass, std::move(factory));
}

bool UnregisterClass(std::u16string_view className)
{
    return RemoveWindowClass(className);
}

bool GetClassInfo(std::u16string_view className, WNDCLASS* out)
{
    std::shared_ptr<WindowClassEntry> entry = FindWindowClass(className);
    if (!entry)
        return false;
    if (out)
        *out = entry->info;
    return true;
}

std::u16string GetClassName(HWND hwnd)
{
    // Checked before the handle is dereferenced; null or an unregistered handle gives an empty
    // name.
    if (!IsRegisteredWindow(hwnd))
        return {};
    return hwnd->windowClass->info.lpszClassName;
}

UINT GetClassStyle(HWND hwnd)
{
    if (!IsRegisteredWindow(hwnd))
        return 0;
    return hwnd->windowClass->info.style;
}

BuiltInWindowClass::BuiltInWindowClass(WNDCLASS windowClass, WindowImplementationFactory factory)
{
    AddWindowClass(windowClass, std::move(factory));
}

} // namespace plat
