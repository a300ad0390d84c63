// Test helper (included by the tests only): the window side of the tests'
// stand-in controls, so that a control site can host them: a child window
// of the stand-in's own class, moved and destroyed when the site says.
#pragma once

#include "platform/com/control_window.h"
#include "platform/ui/cwnd.h"
#include "platform/ui/window_styles.h"

namespace host_test {

class WindowedTestControl : public plat::IControlWindow {
public:
    plat::HRESULT SetSite(plat::IControlWindowSite*) override { return plat::S_OK; }
    plat::HRESULT CreateControlWindow(plat::HWND parent, const plat::Rect& rect, plat::HWND& window) override
    {
        if (!m_window.CreateEx(0, m_className, u"", plat::WS_CHILD | plat::WS_VISIBLE, rect, parent, 0))
            return plat::E_FAIL;
        window = m_window.m_hWnd;
        return plat::S_OK;
    }
    plat::HRESULT SetObjectRects(const plat::Rect& rect) override
    {
        m_window.MoveWindow(rect);
        return plat::S_OK;
    }
    plat::HRESULT DestroyControlWindow() override
    {
        m_window.DestroyWindow();
        return plat::S_OK;
    }

protected:
    // The window object is the stand-in's member; its class is registered.
    WindowedTestControl(plat::CWnd& window, const char16_t* className)
        : m_window(window)
        , m_className(className)
    {
    }

private:
    plat::CWnd& m_window;
    const char16_t* m_className;
};

} // namespace host_test
