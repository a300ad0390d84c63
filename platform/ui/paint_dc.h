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

class CClientDC {
public:
    explicit CClientDC(HWND hwnd) : m_dc(GetDC(hwnd)) { }
    DC* get() const { return m_dc.get(); }
    DC* operator->() const { return m_dc.get(); }
    DC& operator*() const { return *m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    std::unique_ptr<DC> m_dc;
};

class CWindowDC {
public:
    explicit CWindowDC(HWND hwnd) : m_dc(GetWindowDC(hwnd)) { }
    DC* get() const { return m_dc.get(); }
    DC* operator->() const { return m_dc.get(); }
    DC& operator*() const { return *m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    std::unique_ptr<DC> m_dc;
};

} // namespace plat
