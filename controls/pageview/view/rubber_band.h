// The rubber-band rectangle of the image page view: dragged open from a
// start point, drawn on the window with the inverting pen (R2_NOTXORPEN),
// so that drawing it a second time erases it. It remembers whether it shows,
// so that erasing twice never draws it back.
#pragma once

#include "platform/gdi/dc.h"

class CRubberBand {
public:
    // A band from one point to another, not shown.
    void Set(plat::Point start, plat::Point end);
    void Clear() { Set({}, {}); }

    // Draws the band when it does not show / erases it when it does.
    void Show(plat::DC& dc);
    void Hide(plat::DC& dc);
    // Draws a shown band again over a picture just painted under it.
    void Repaint(plat::DC& dc) const;

    plat::Point Start() const { return m_start; }
    plat::Point End() const { return m_end; }
    bool Shown() const { return m_shown; }
    // From the smaller corner, as wide and as high as the corners lie
    // apart; the outline runs along its edge pixels.
    plat::Rect Area() const;

private:
    void Invert(plat::DC& dc) const;

    plat::Point m_start;
    plat::Point m_end;
    bool m_shown = false;
};
