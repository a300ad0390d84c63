// Progress bars: the layer's "msctls_progress32" window class and
// CProgressCtrl.
//
// A bar shows the position within its range (0 to 100 at first) as the
// filled part of its client area, left to right (bottom to top with
// PBS_VERTICAL): in blocks, or in one piece with PBS_SMOOTH. SetPos keeps
// the position inside the range; StepIt adds the step (10 at first) and,
// past the end, starts again from the bottom of the range, as the platform
// does, so that a range of N steps of 1 ends exactly full. Colours: the bar
// in the highlight colour and the rest in the button face unless set.
// WM_ERASEBKGND fills the background (a subclass that skips it draws without
// flicker: WM_PAINT paints the whole bar anyway).
#pragma once

#include "platform/ui/common_controls.h"
#include "platform/ui/cwnd.h"

namespace plat {

inline constexpr char16_t PROGRESS_CLASS[] = u"msctls_progress32";

inline constexpr DWORD PBS_SMOOTH = 0x01;
inline constexpr DWORD PBS_VERTICAL = 0x04;

inline constexpr UINT PBM_SETRANGE = WM_USER + 1;
inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;
inline constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
inline constexpr UINT PBM_SETBKCOLOR = 0x2001; // CCM_SETBKCOLOR

class CProgressCtrl : public CWnd {
public:
    bool Create(DWORD style, const Rect& rect, HWND parent, int id);

    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    // Each returns the previous position.
    int SetPos(int pos);
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
    COLORREF SetBarColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
};

} // namespace plat
