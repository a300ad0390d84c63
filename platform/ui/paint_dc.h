// Device contexts tied to a window for the length of a scope: CPaintDC
// (BeginPaint/EndPaint, for WM_PAINT handlers), CClientDC (GetDC) and
// CWindowDC (GetWindowDC). Each is used through -> or get() as a DC.
#pragma once

#include "platform/ui/paint.h"

namespace plat {

class CPaintDC {
public:
    explicit CPaintDC(HWND hwnd) : m_hwnd(hwnd) { BeginPaint(hwnd, &m_ps); }
    ~CPaintDC() { EndPaint(m_hwnd, &m_ps); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    DC* get() const { return m_ps.hdc; }
    DC* operator->() const { return m_ps.hdc; }
    DC& operator*() const { return *m_ps.hdc; }
    explicit operator bool() const { return m_ps.hdc != nullptr; }
    const PAINTSTRUCT& Paint() const { return m_ps; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_ps;
};

// A context of GetDC (client area) or GetWindowDC (whole window).
class ScopedWindowDC {
public:
    DC* get() const { return m_dc.get(); }
    DC* operator->() const { return m_dc.get(); }
    DC& operator*() const { return *m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

protected:
    explicit ScopedWindowDC(std::unique_ptr<DC> dc) : m_dc(std::move(dc)) { }

private:
    std::unique_ptr<DC> m_dc;
};

class CClientDC : public ScopedWindowDC {
public:
    explicit CClientDC(HWND hwnd) : ScopedWindowDC(GetDC(hwnd)) { }
};

class CWindowDC : public ScopedWindowDC {
public:
    explicit CWindowDC(HWND hwnd) : ScopedWindowDC(GetWindowDC(hwnd)) { }
};

} // namespace plat
