// Puts back what page drawing changes on a device context: the selected
// pen, brush and font, the text and background colours, the background mode
// and the stretch mode. Drawing code selects freely; the caller's context
// is as it was afterwards.
#pragma once

#include "platform/gdi/dc.h"

class ScopedDcState {
public:
    explicit ScopedDcState(plat::DC& dc)
        : m_dc(dc)
        , m_pen(dc.GetCurrentPen())
        , m_brush(dc.GetCurrentBrush())
        , m_font(dc.GetCurrentFont())
        , m_text(dc.GetTextColor())
        , m_background(dc.GetBkColor())
        , m_backgroundMode(dc.GetBkMode())
        , m_stretchMode(dc.GetStretchBltMode())
    {
    }
    ~ScopedDcState()
    {
        m_dc.SelectObject(m_pen);
        m_dc.SelectObject(m_brush);
        m_dc.SelectObject(m_font);
        m_dc.SetTextColor(m_text);
        m_dc.SetBkColor(m_background);
        m_dc.SetBkMode(m_backgroundMode);
        m_dc.SetStretchBltMode(m_stretchMode);
    }
    ScopedDcState(const ScopedDcState&) = delete;
    ScopedDcState& operator=(const ScopedDcState&) = delete;

private:
    plat::DC& m_dc;
    plat::Pen m_pen;
    plat::Brush m_brush;
    plat::Font m_font;
    plat::COLORREF m_text;
    plat::COLORREF m_background;
    int m_backgroundMode;
    int m_stretchMode;
};
