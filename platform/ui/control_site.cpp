/*
 * Ties a control object to a child window of its parent and keeps the two in step until either
 * side ends. Host links the object, its window and the parent's hostedSites list. Moves from
 * outside and requests from the control meet in SetRect, where m_inSetRects stops them from
 * looping. Close undoes the links once, whether the destructor, a caller or CloseHostedSites gets
 * there first.
 */
#include "platform/ui/control_site.h"

#include "platform/com/class_objects.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <algorithm>

namespace plat {

std::shared_ptr<ControlSite> ControlSite::Create(HWND parent, const Guid& clsid, const Rect& rect, int id, bool visible,
    HRESULT* result)
{
    DispatchPtr object;
    HRESULT hr = CreateInstance(clsid, object);
    if (Failed(hr) || !object) {
        if (result)
            *result = Failed(hr) ? hr : E_FAIL;
        return nullptr;
    }
    return Host(parent, std::move(object), rect, id, visible, result);
}

std::shared_ptr<ControlSite> ControlSite::Host(HWND parent, DispatchPtr object, const Rect& rect, int id,
    bool visible, HRESULT* result)
{
    auto fail = [&](HRESULT hr) -> std::shared_ptr<ControlSite> {
        if (result)
            *result = hr;
        return nullptr;
    };
    if (!OwnedByThisThread(parent))
        return fail(E_INVALIDARG);
    auto control = std::dynamic_pointer_cast<IControlWindow>(object);
    if (!control)
        return fail(E_NOINTERFACE);
    std::shared_ptr<ControlSite> site(new ControlSite);
    site->m_parent = parent;
    site->m_object = std::move(object);
    site->m_control = control;
    // The site goes in before the window is made, so the control can already reach it while
    // CreateControlWindow runs.
    HRESULT hr = control->SetSite(site.get());
    HWND window = nullptr;
    if (Succeeded(hr))
        hr = control->CreateControlWindow(parent, rect, window);
    // A success code is not enough: the window must belong to this thread and be a direct child of
    // parent, else the result is E_FAIL.
    if (Failed(hr) || !OwnedByThisThread(window) || GetParent(window) != parent) {
        control->SetSite(nullptr);
        // Marked closed so that the destructor, which runs on return, does not end the control a
        // second time.
        site->m_closed = true;
        site->m_control.reset();
        return fail(Failed(hr) ? hr : E_FAIL);
    }
    site->m_window = window;
    // The window and the parent keep plain pointers, which do not own the site; Close has to clear
    // both.
    window->site = site.get();
    SetWindowLongPtr(window, GWL_ID, id);
    if (!visible)
        ShowWindow(window, SW_HIDE);
    parent->hostedSites.push_back(site.get());
    if (result)
        *result = S_OK;
    return site;
}

ControlSite::~ControlSite()
{
    Close();
}

Rect ControlSite::GetRect() const
{
    if (!IsRegisteredWindow(m_window))
        return {};
    return m_window->rect;
}

HRESULT ControlSite::SetRect(const Rect& rect)
{
    if (m_closed || !m_control)
        return E_FAIL;
    // A request made from inside SetObjectRects stops here, or control and site would call each
    // other without end.
    if (m_inSetRects)
        return S_OK;
    m_inSetRects = true;
    HRESULT hr = m_control->SetObjectRects(rect);
    m_inSetRects = false;
    return hr;
}

HRESULT ControlSite::OnPosRectChange(const Rect& rect)
{
    return SetRect(rect);
}

void ControlSite::Close()
{
    if (m_closed)
        return;
    // Set before the calls below, so a Close that they cause returns at once.
    m_closed = true;
    if (IsRegisteredWindow(m_parent)) {
        std::vector<ControlSite*>& sites = m_parent->hostedSites;
        sites.erase(std::remove(sites.begin(), sites.end(), this), sites.end());
    }
    HWND window = m_window;
    if (IsRegisteredWindow(window))
        window->site = nullptr;
    if (m_control) {
        m_control->DestroyControlWindow();
        m_control->SetSite(nullptr);
    }
    // A control that left its window behind does not keep it.
    if (IsRegisteredWindow(window) && window->life == WindowLife::Alive)
        DestroyWindow(window);
    m_control.reset();
    m_object.reset();
    m_window = nullptr;
}

ControlSite* FindControlSite(HWND controlWindow)
{
    return IsRegisteredWindow(controlWindow) ? controlWindow->site : nullptr;
}

void CloseHostedSites(WindowObject* w)
{
    // Close erases the site from w->hostedSites, so the loop runs over a copy.
    std::vector<ControlSite*> sites = w->hostedSites;
    for (ControlSite* site : sites)
        site->Close();
}

bool MoveThroughSite(WindowObject* w, const Rect& rectInParent)
{
    ControlSite* site = w->site;
    if (!site || site->m_inSetRects || site->m_closed)
        return false; // the control is moving its own window
    site->SetRect(rectInParent);
    return true;
}

} // namespace plat
