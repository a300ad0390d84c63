/*
 * Implements the progress bar as a window that keeps its own state and is driven by PBM_ messages.
 * CProgressCtrl holds no state: its methods pack their arguments into a message and unpack the
 * reply. Inside the control, position changes go through Move, which keeps the position in the
 * range and asks for a repaint. OnPaint then works out the filled length afresh from range,
 * position and client size.
 */
#include "platform/ui/progress_bar.h"

#include "platform/ui/message_queue.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_styles.h"

#include <algorithm>

namespace plat {

namespace {

struct PBRANGE {
    int iLow = 0;
    int iHigh = 0;
};

class ProgressControl final : public CWnd {
public:
    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::EraseBkgnd(&ProgressControl::OnEraseBkgnd),
            on::Paint(&ProgressControl::OnPaint),
            on::Message(PBM_SETRANGE, &ProgressControl::OnSetRange),
            on::Message(PBM_SETRANGE32, &ProgressControl::OnSetRange32),
            on::Message(PBM_GETRANGE, &ProgressControl::OnGetRange),
            on::Message(PBM_SETPOS, &ProgressControl::OnSetPos),
            on::Message(PBM_GETPOS, &ProgressControl::OnGetPos),
            on::Message(PBM_DELTAPOS, &ProgressControl::OnDeltaPos),
            on::Message(PBM_SETSTEP, &ProgressControl::OnSetStep),
            on::Message(PBM_STEPIT, &ProgressControl::OnStepIt),
            on::Message(PBM_SETBARCOLOR, &ProgressControl::OnSetBarColor),
            on::Message(PBM_SETBKCOLOR, &ProgressControl::OnSetBkColor),
        });
        return map;
    }

private:
    // The system colour is looked up at each use rather than stored, so CLR_DEFAULT keeps
    // following it.
    COLORREF Bar() const { return m_bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : m_bar; }
    COLORREF Back() const { return m_back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : m_back; }

    bool OnEraseBkgnd(DC* dc)
    {
        if (dc) {
            Rect c;
            GetClientRect(&c);
            dc->FillRect(c, Brush::CreateSolidBrush(Back()));
        }
        return true;
    }

    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        if (!dc)
            return;
        Rect c;
        GetClientRect(&c);
        dc->FillRect(c, Brush::CreateSolidBrush(Back()));
        bool vertical = (GetStyle() & PBS_VERTICAL) != 0;
        int length = vertical ? c.Height() : c.Width();
        long long span = (long long)m_high - m_low;
        // An empty or inverted range draws as empty instead of dividing by zero. Otherwise the
        // length is scaled and rounded down: position 50 of 0 to 100 on 200 pixels fills 100, and
        // position 7 of 0 to 7 on 253 fills all 253.
        int filled = span <= 0 ? 0 : int((long long)(m_pos - m_low) * length / span);
        Brush bar = Brush::CreateSolidBrush(Bar());
        if (GetStyle() & PBS_SMOOTH) {
            // A vertical bar is measured from the bottom edge, so it grows upwards.
            dc->FillRect(vertical ? Rect { c.left, c.bottom - filled, c.right, c.bottom }
                                  : Rect { c.left, c.top, c.left + filled, c.bottom },
                bar);
            return;
        }
        // Blocks two-thirds as long as the bar is thick, with a gap of two.
        int thick = vertical ? c.Width() : c.Height();
        // The minimum of 2 keeps blocks visible on a very thin bar. A thickness of 20 gives blocks
        // of 13, one starting at each multiple of 15.
        int block = std::max(2, thick * 2 / 3);
        for (int at = 0; at < filled; at += block + 2) {
            // The last block is cut at the filled length: with 100 filled, the block at 90 ends at
            // 100 and not at 103.
            int end = std::min(filled, at + block);
            dc->FillRect(vertical ? Rect { c.left, c.bottom - end, c.right, c.bottom - at }
                                  : Rect { c.left + at, c.top, c.left + end, c.bottom },
                bar);
        }
    }

    // Returns the previous position.
    LRESULT Move(long long pos)
    {
        int old = m_pos;
        // std::clamp needs its lower bound not to exceed the upper, hence the max: an inverted
        // range pins the position to m_low. Clamping happens in long long before the cast, so a
        // sum too large for int ends at the limit instead of wrapping.
        m_pos = int(std::clamp<long long>(pos, m_low, std::max(m_low, m_high)));
        if (m_pos != old)
            Invalidate(false);
        return old;
    }

    LRESULT SetRange(int low, int high)
    {
        // The reply has 16 bits for each limit, so larger limits set through PBM_SETRANGE32 come
        // back truncated; PBM_GETRANGE gives them whole.
        LRESULT old = LRESULT(MAKELONG(unsigned(m_low), unsigned(m_high)));
        m_low = low;
        m_high = high;
        Move(m_pos);
        // Needed even when Move changes nothing, because the same position fills another share of
        // a new range: 10 is a tenth of 0 to 100 but half of 0 to 20.
        Invalidate(false);
        return old;
    }

    LRESULT OnSetRange(WPARAM, LPARAM lp)
    {
        // The cast to a signed 16-bit type restores negative limits: 0xFFFF becomes -1, not 65535.
        return SetRange(std::int16_t(LOWORD(std::uintptr_t(lp))), std::int16_t(HIWORD(std::uintptr_t(lp))));
    }
    LRESULT OnSetRange32(WPARAM low, LPARAM high) { return SetRange(int(std::intptr_t(low)), int(high)); }

    // The structure is optional. The return value carries one limit: the low one when the first
    // argument is nonzero, else the high one.
    LRESULT OnGetRange(WPARAM low, LPARAM lp)
    {
        if (PBRANGE* r = LParamToPtr<PBRANGE>(lp)) {
            r->iLow = m_low;
            r->iHigh = m_high;
        }
        return low ? m_low : m_high;
    }

    // WPARAM is unsigned, so the value goes back through a signed type; a position of -5 arrives
    // as -5 and is then clamped.
    LRESULT OnSetPos(WPARAM pos, LPARAM) { return Move(int(std::intptr_t(pos))); }
    LRESULT OnGetPos(WPARAM, LPARAM) { return m_pos; }
    LRESULT OnDeltaPos(WPARAM delta, LPARAM) { return Move((long long)m_pos + int(std::intptr_t(delta))); }

    LRESULT OnSetStep(WPARAM step, LPARAM)
    {
        int old = m_step;
        m_step = int(std::intptr_t(step));
        return old;
    }

    // Landing exactly on a limit does not wrap; only the excess beyond it is carried to the other
    // end. In 0 to 7 with step 1, 7 leads to 8 and so to 1; in 0 to 100 with step -10, 5 leads to
    // -5 and so to 95. Move clamps the result if the step exceeds the range.
    LRESULT OnStepIt(WPARAM, LPARAM)
    {
        long long next = (long long)m_pos + m_step;
        if (next > m_high)
            next = m_low + (next - m_high);
        else if (next < m_low)
            next = m_high - (m_low - next);
        return Move(next);
    }

    LRESULT OnSetBarColor(WPARAM, LPARAM color)
    {
        // The old value is returned as stored, so it may be CLR_DEFAULT; passing it back restores
        // the system colour.
        COLORREF old = m_bar;
        m_bar = COLORREF(color);
        Invalidate(false);
        return LRESULT(old);
    }

    LRESULT OnSetBkColor(WPARAM, LPARAM color)
    {
        COLORREF old = m_back;
        m_back = COLORREF(color);
        Invalidate(false);
        return LRESULT(old);
    }

    int m_low = 0;
    int m_high = 100;
    // Written only by Move, which is what keeps it inside the range.
    int m_pos = 0;
    int m_step = 10;
    COLORREF m_bar = CLR_DEFAULT;
    COLORREF m_back = CLR_DEFAULT;
};

// Pairs the class name with a factory that makes a new ProgressControl on each call, so bars do
// not share state.
const BuiltInWindowClass kProgressClass({ CS_PARENTDC, nullptr, LoadSystemCursor(IDC_ARROW), Brush(), PROGRESS_CLASS },
    [] { return std::make_unique<ProgressControl>(); });

} // namespace

bool CProgressCtrl::Create(DWORD style, const Rect& rect, HWND parent, int id)
{
    return CWnd::Create(PROGRESS_CLASS, u"", style, rect, parent, id);
}

void CProgressCtrl::SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
void CProgressCtrl::SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, WPARAM(std::intptr_t(lower)), upper); }

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    // The reply to the message holds a single limit, so both are fetched through the structure. It
    // starts at zero, which is what the caller gets if nothing fills it.
    PBRANGE r;
    plat::SendMessage(m_hWnd, PBM_GETRANGE, 0, PtrToLParam(&r));
    lower = r.iLow;
    upper = r.iHigh;
}

int CProgressCtrl::SetPos(int pos) { return int(SendMessage(PBM_SETPOS, WPARAM(std::intptr_t(pos)), 0)); }
int CProgressCtrl::GetPos() const { return int(plat::SendMessage(m_hWnd, PBM_GETPOS, 0, 0)); }
int CProgressCtrl::OffsetPos(int delta) { return int(SendMessage(PBM_DELTAPOS, WPARAM(std::intptr_t(delta)), 0)); }
int CProgressCtrl::SetStep(int step) { return int(SendMessage(PBM_SETSTEP, WPARAM(std::intptr_t(step)), 0)); }
int CProgressCtrl::StepIt() { return int(SendMessage(PBM_STEPIT)); }
COLORREF CProgressCtrl::SetBarColor(COLORREF color) { return COLORREF(SendMessage(PBM_SETBARCOLOR, 0, LPARAM(color))); }
COLORREF CProgressCtrl::SetBkColor(COLORREF color) { return COLORREF(SendMessage(PBM_SETBKCOLOR, 0, LPARAM(color))); }

} // namespace plat
