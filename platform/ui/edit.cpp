/*
 * Implements a text edit control, single-line or multiline, as a built-in window class, plus the
 * CEdit wrapper that turns its calls into messages to that control. The text is one UTF-16 string;
 * the anchor and caret are indexes into it, and a table of line ranges is derived from it.
 * Whatever changes the text, font or width must rebuild that table with Relayout before positions
 * are mapped to lines. Typing, pasting and deleting go through Replace and then Changed, which
 * lays out, scrolls, repaints and notifies the parent, while WM_SETTEXT swaps the whole text
 * without Replace. Painting, caret placement and mouse hits share the same per-unit widths, which
 * keeps them in agreement.
 */
#include "platform/ui/edit.h"

#include "platform/clipboard/clipboard.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/ui/control_support.h"
#include "platform/ui/edit_layout.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/paint_dc.h"
#include "platform/ui/scroll_bar_internal.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <algorithm>
#include <unordered_map>

namespace plat {

namespace {

// Bounds insertions made through Replace with bounded set; the initial text and WM_SETTEXT are not
// checked against it.
constexpr std::size_t kDefaultLimit = 32767;
constexpr std::size_t kNoLimit = 0x7FFFFFFE;
constexpr int kMarginX = 2;
constexpr int kMarginY = 1;

// True for the second half of a surrogate pair, which has to be measured, masked and cut together
// with the half before it.
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Positions are UTF-16 unit indexes from 0 to m_text.size(), where the last value means the end of
// the text. The selection runs from SelMin up to but not including SelMax and is empty when anchor
// and caret coincide.
class EditControl final : public CWnd {
public:
    const MessageMap& GetMessageMap() const override
    {
        // A function-local static, so the table is built on the first call and then shared by all
        // edit controls.
        static const MessageMap map(&CWnd::GetMessageMap(), {
            on::Create(&EditControl::OnCreate),
            on::EraseBkgnd(&EditControl::OnEraseBkgnd),
            on::Paint(&EditControl::OnPaint),
            on::Size(&EditControl::OnSize),
            on::SetFocus(&EditControl::OnSetFocus),
            on::KillFocus(&EditControl::OnKillFocus),
            on::Enable(&EditControl::OnEnable),
            on::LButtonDown(&EditControl::OnLButtonDown),
            on::LButtonDblClk(&EditControl::OnLButtonDblClk),
            on::MouseMove(&EditControl::OnMouseMove),
            on::LButtonUp(&EditControl::OnLButtonUp),
            on::CaptureChanged(&EditControl::OnCaptureChanged),
            on::KeyDown(&EditControl::OnKeyDown),
            on::Char(&EditControl::OnChar),
            on::Message(WM_GETDLGCODE, &EditControl::OnGetDlgCode),
            on::Message(WM_SETTEXT, &EditControl::OnSetText),
            on::Message(WM_GETTEXT, &EditControl::OnGetText),
            on::Message(WM_GETTEXTLENGTH, &EditControl::OnGetTextLength),
            on::Message(WM_SETFONT, &EditControl::OnSetFont),
            on::Message(WM_VSCROLL, &EditControl::OnVScroll),
            on::Message(WM_CUT, &EditControl::OnCut),
            on::Message(WM_COPY, &EditControl::OnCopy),
            on::Message(WM_PASTE, &EditControl::OnPaste),
            on::Message(WM_CLEAR, &EditControl::OnClear),
            on::Message(EM_GETSEL, &EditControl::OnGetSel),
            on::Message(EM_SETSEL, &EditControl::OnSetSel),
            on::Message(EM_REPLACESEL, &EditControl::OnReplaceSel),
            on::Message(EM_SETLIMITTEXT, &EditControl::OnLimitText),
            on::Message(EM_GETLIMITTEXT, &EditControl::OnGetLimitText),
            on::Message(EM_SETPASSWORDCHAR, &EditControl::OnSetPasswordChar),
            on::Message(EM_GETPASSWORDCHAR, &EditControl::OnGetPasswordChar),
            on::Message(EM_SETREADONLY, &EditControl::OnSetReadOnly),
            on::Message(EM_GETMODIFY, &EditControl::OnGetModify),
            on::Message(EM_SETMODIFY, &EditControl::OnSetModify),
            on::Message(EM_GETLINECOUNT, &EditControl::OnGetLineCount),
            on::Message(EM_GETFIRSTVISIBLELINE, &EditControl::OnGetFirstVisibleLine),
            on::Message(EM_LINESCROLL, &EditControl::OnLineScroll),
            on::Message(EM_SCROLLCARET, &EditControl::OnScrollCaret),
            on::Message(EM_POSFROMCHAR, &EditControl::OnPosFromChar),
            on::Message(EM_CHARFROMPOS, &EditControl::OnCharFromPos),
        });
        return map;
    }

private:
    // --- state and layout ---

    DWORD Style() const { return GetStyle(); }
    bool Multiline() const { return (Style() & ES_MULTILINE) != 0; }
    bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
    // A multiline control is never masked, even if it was created with ES_PASSWORD and so holds a
    // password character.
    bool IsPassword() const { return m_passwordChar != 0 && !Multiline(); }
    // The caret may lie before the anchor, as after selecting leftwards, so code that needs an
    // ordered range takes SelMin and SelMax.
    std::size_t SelMin() const { return std::min(m_anchor, m_caret); }
    std::size_t SelMax() const { return std::max(m_anchor, m_caret); }
    bool HasSelection() const { return m_anchor != m_caret; }

    Font ShownFont() const { return ControlFont(m_hWnd); }

    // Measured on first use and kept until OnSetFont sets it back to 0. The minimum of 1 matters
    // because VisibleLines and LineAtY divide by it.
    int LineHeight() const
    {
        if (m_lineHeight == 0) {
            TextMetric tm;
            MeasuringDC(ShownFont())->GetTextMetrics(&tm);
            m_lineHeight = std::max(1, tm.tmHeight);
        }
        return m_lineHeight;
    }

    // What a unit shows as: the password character, a blank for a tab.
    char16_t Shown(std::size_t i) const
    {
        if (IsPassword())
            return m_passwordChar;
        char16_t c = m_text[i];
        return c == u'\t' ? u' ' : c;
    }

    // The first half of a surrogate pair carries the width of the whole pair and the second half
    // counts 0, so adding up units gives the width of a run. Results are cached under the string
    // as shown, which is why a change of password character leaves the cache valid but a change of
    // font does not.
    int UnitWidth(std::size_t i) const
    {
        char16_t c = m_text[i];
        if (IsLowSurrogate(c) && i > 0)
            return 0;
        std::u16string key(1, Shown(i));
        if (!IsPassword() && i + 1 < m_text.size() && IsLowSurrogate(m_text[i + 1]))
            key.push_back(m_text[i + 1]);
        auto found = m_widths.find(key);
        if (found != m_widths.end())
            return found->second;
        int w = MeasuringDC(ShownFont())->GetTextExtent(key).cx;
        m_widths.emplace(key, w);
        return w;
    }

    // The text of units [from, to) as drawn.
    std::u16string ShownText(std::size_t from, std::size_t to) const
    {
        std::u16string out;
        for (std::size_t i = from; i < to; ++i) {
            if (IsPassword()) {
                // One password character stands for a whole surrogate pair, matching UnitWidth,
                // which gives the second half no width.
                if (!IsLowSurrogate(m_text[i]))
                    out.push_back(m_passwordChar);
            } else {
                out.push_back(Shown(i));
            }
        }
        return out;
    }

    Rect ViewRect() const { return ScrollViewRect(m_hWnd); }

    // The area that text is laid out in. A single line is centred vertically: with a view 20 high
    // and a line height of 16 it starts 2 below the top and ends at 18. If the line is taller than
    // the view, the offset stays 0 and the text starts at the top.
    Rect FormatRect() const
    {
        Rect v = ViewRect();
        Rect r { v.left + kMarginX, v.top + kMarginY, v.right - kMarginX, v.bottom - kMarginY };
        if (!Multiline()) {
            int h = LineHeight();
            r.top = v.top + std::max(0, (v.Height() - h) / 2);
            r.bottom = r.top + h;
        }
        // A control narrower than its two margins would give a negative width, so the area shrinks
        // to nothing instead.
        r.right = std::max(r.left, r.right);
        return r;
    }

    // Lines wrap only in a multiline control without ES_AUTOHSCROLL; otherwise a width of 0 is
    // passed. m_firstLine is not adjusted here, so callers that may shorten the text must reset it
    // or call ScrollToCaret afterwards.
    void Relayout()
    {
        bool wrap = Multiline() && !(Style() & ES_AUTOHSCROLL);
        m_lines = BreakEditLines(m_text, Multiline(), wrap ? FormatRect().Width() : 0,
            [this](std::size_t i) { return UnitWidth(i); });
        UpdateScrollBar();
    }

    // Counts whole lines: an area 50 high with 16-high lines gives 3. It is at least 1, so paging
    // and scrolling still move in a very low control.
    int VisibleLines() const { return std::max(1, FormatRect().Height() / LineHeight()); }

    void UpdateScrollBar()
    {
        if (!Multiline() || !m_hasVScroll)
            return;
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        // The range is inclusive, so it ends at the index of the last line. With 10 lines and a
        // page of 4 it runs from 0 to 9, and the furthest first line is 6, the same bound
        // OnVScroll computes.
        info.nMax = int(m_lines.size()) - 1;
        info.nPage = UINT(VisibleLines());
        info.nPos = int(m_firstLine);
        SetScrollInfo(m_hWnd, SB_VERT, info, true);
    }

    // A position past the end of the line gives the full width of the line, so the caret then sits
    // after its last character.
    int XWithinLine(std::size_t line, std::size_t pos) const
    {
        const EditLine& l = m_lines[line];
        int x = 0;
        for (std::size_t i = l.start; i < std::min(pos, l.end); ++i)
            x += UnitWidth(i);
        return x;
    }

    int LineLeft(std::size_t line) const
    {
        Rect f = FormatRect();
        DWORD align = Style() & (ES_CENTER | ES_RIGHT);
        if (align == ES_LEFT || (!Multiline() && (Style() & ES_AUTOHSCROLL)))
            return f.left - m_scrollX;
        int width = XWithinLine(line, m_lines[line].end);
        if (align == ES_RIGHT)
            return f.right - width;
        return f.left + (f.Width() - width) / 2;
    }

    // The result may lie outside the visible area. Both line numbers are made signed before
    // subtracting, since a line above the first visible one would otherwise wrap round to a huge
    // value.
    Point PointOf(std::size_t pos) const
    {
        std::size_t line = LineOfPosition(m_lines, pos);
        Rect f = FormatRect();
        int y = f.top + (int(line) - int(m_firstLine)) * LineHeight();
        return { LineLeft(line) + XWithinLine(line, pos), y };
    }

    // The position nearest to x (client coordinates) on a line.
    std::size_t PositionInLine(std::size_t line, int targetX) const
    {
        const EditLine& l = m_lines[line];
        int x = LineLeft(line);
        std::size_t pos = l.start;
        while (pos < l.end) {
            std::size_t next = NextPosition(m_text, pos);
            int w = 0;
            for (std::size_t i = pos; i < next; ++i)
                w += UnitWidth(i);
            // The middle of a character decides. For one 10 wide starting at x 20, a target of 24
            // gives the position before it and 25 the position after it.
            if (targetX < x + w / 2)
                break;
            x += w;
            pos = next;
        }
        // NextPosition works on the whole text and may step past the line, so the result is held
        // to the line's end.
        return std::min(pos, l.end);
    }

    std::size_t LineAtY(int y) const
    {
        Rect f = FormatRect();
        // Integer division rounds towards zero, so a point just above the area would land in row
        // 0. The explicit -1 selects the line above the first visible one, which is what lets an
        // upward drag reach it.
        long long row = y < f.top ? -1 : (y - f.top) / LineHeight();
        return std::size_t(std::clamp<long long>((long long)m_firstLine + row, 0, (long long)m_lines.size() - 1));
    }

    std::size_t PositionAt(Point pt) const { return PositionInLine(LineAtY(pt.y), pt.x); }

    void ScrollToCaret()
    {
        Rect f = FormatRect();
        if (Multiline()) {
            std::size_t line = LineOfPosition(m_lines, m_caret);
            std::size_t visible = std::size_t(VisibleLines());
            if (line < m_firstLine)
                m_firstLine = line;
            else if (line >= m_firstLine + visible)
                m_firstLine = line - visible + 1;
            UpdateScrollBar();
        }
        // Only left-aligned text with ES_AUTOHSCROLL is scrolled sideways; elsewhere m_scrollX
        // stays as it is.
        if (!(Style() & ES_AUTOHSCROLL) || (Style() & (ES_CENTER | ES_RIGHT)))
            return;
        int x = XWithinLine(LineOfPosition(m_lines, m_caret), m_caret);
        int width = std::max(1, f.Width());
        // Jumps a quarter of the width beyond the caret so that typing does not scroll at each
        // character. With width 100 and offset 0, a caret at 130 sets the offset to 55; moving
        // back to 40 then sets it to 15.
        if (x < m_scrollX)
            m_scrollX = std::max(0, x - width / 4);
        else if (x >= m_scrollX + width)
            m_scrollX = x - width + width / 4;
    }

    void Notify(WORD code) { NotifyParent(m_hWnd, code); }

    // The order matters: scrolling needs the new line table, and the notifications come last so
    // that a parent handler reading the text, lines or selection finds them up to date.
    void Changed()
    {
        Relayout();
        ScrollToCaret();
        Invalidate(false);
        Notify(EN_UPDATE);
        Notify(EN_CHANGE);
    }

    // With extend the anchor stays put and the selection grows or shrinks; without it the anchor
    // follows and the selection is dropped.
    void MoveCaret(std::size_t pos, bool extend)
    {
        m_caret = std::min(pos, m_text.size());
        if (!extend)
            m_anchor = m_caret;
        ScrollToCaret();
        Invalidate(false);
    }

    // Puts text in place of the selection, bounded by the limit; false when
    // nothing changed.
    bool Replace(std::u16string text, bool bounded)
    {
        // A single-line control keeps only what precedes the first line break: inserting
        // "ab\r\ncd" inserts "ab".
        if (!Multiline()) {
            std::size_t lineEnd = text.find_first_of(u"\r\n");
            if (lineEnd != std::u16string::npos)
                text.resize(lineEnd);
        }
        std::size_t kept = m_text.size() - (SelMax() - SelMin());
        bool cut = false;
        if (bounded && kept + text.size() > m_limit) {
            // With a limit of 10, 8 units kept and 5 to insert, room is 2. The limit can be
            // lowered below the present length, hence the comparison before the unsigned
            // subtraction.
            std::size_t room = m_limit > kept ? m_limit - kept : 0;
            if (room < text.size() && room > 0 && IsLowSurrogate(text[room]))
                --room; // never half a pair
            text.resize(room);
            cut = true;
        }
        if (bounded && !Multiline() && !(Style() & ES_AUTOHSCROLL)) {
            // Without sideways scrolling the text must fit the control.
            std::u16string trial = m_text;
            trial.replace(SelMin(), SelMax() - SelMin(), text);
            // UnitWidth reads m_text, so the trial text is put there for the measurement and the
            // real text is moved back before anything else uses it.
            std::u16string saved = std::move(m_text);
            m_text = trial;
            int width = 0;
            for (std::size_t i = 0; i < m_text.size(); ++i)
                width += UnitWidth(i);
            m_text = std::move(saved);
            // The insertion is accepted or dropped as a whole here, unlike the limit above, which
            // keeps the part that fits.
            if (width > FormatRect().Width() && !text.empty()) {
                text.clear();
                cut = true;
            }
        }
        // Sent while the old text is still in place; whatever is left of the insertion goes in
        // afterwards.
        if (cut)
            Notify(EN_MAXTEXT);
        // An empty replacement still has work to do when there is a selection: it deletes it. This
        // holds as well when the new text was cut down to nothing.
        if (text.empty() && !HasSelection())
            return false;
        std::size_t at = SelMin();
        m_text.replace(at, SelMax() - at, text);
        m_anchor = m_caret = at + text.size();
        m_modified = true;
        Changed();
        return true;
    }

    // --- clipboard ---

    void CopySelection()
    {
        // Masked text is never put on the clipboard. With nothing selected the clipboard is left
        // as it was.
        if (!HasSelection() || IsPassword() || !OpenClipboard(m_hWnd))
            return;
        EmptyClipboard();
        SetClipboardText(m_text.substr(SelMin(), SelMax() - SelMin()));
        CloseClipboard();
    }

    void PasteClipboard()
    {
        if (ReadOnly() || !OpenClipboard(m_hWnd))
            return;
        std::optional<std::u16string> text = GetClipboardText();
        // Closed before Replace, because Replace notifies the parent and its handlers would
        // otherwise run while the clipboard is held open.
        CloseClipboard();
        if (text)
            Replace(*text, true);
    }

    // --- messages ---

    int OnCreate(CREATESTRUCT* cs)
    {
        m_hasVScroll = (cs->style & WS_VSCROLL) != 0;
        if (cs->style & ES_PASSWORD)
            m_passwordChar = u'*';
        // Taken as given, without the limit or the cut at a line break that Replace applies.
        m_text = std::u16string(cs->name);
        Default();
        Relayout();
        return 0;
    }

    // Reports the background as erased without drawing, since OnPaint fills the whole view itself;
    // erasing as well would make the control flicker.
    bool OnEraseBkgnd(DC*) { return true; }

    // The width decides where wrapped lines break, so the table is rebuilt, and the caret may by
    // then be on a line out of view.
    void OnSize(UINT, int, int)
    {
        Relayout();
        ScrollToCaret();
        Invalidate(false);
    }

    void OnPaint()
    {
        CPaintDC dc(m_hWnd);
        if (!dc)
            return;
        // Read-only and disabled controls ask the parent for static colours, so a parent's
        // WM_CTLCOLOREDIT handler is not consulted for them.
        bool inactive = ReadOnly() || !IsWindowEnabled();
        const Brush& fill = AskParentColours(m_hWnd, inactive ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, dc.get(),
            inactive ? COLOR_BTNFACE : COLOR_WINDOW);
        Rect view = ViewRect();
        dc->FillRect(view, fill);
        // Comes after the parent has set its colours, so grey wins over the parent's text colour
        // in a disabled control.
        if (!IsWindowEnabled())
            dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
        // Remembered because drawing a selected run changes both colours in the device context and
        // later runs need the original ones.
        COLORREF ink = dc->GetTextColor();
        COLORREF paper = dc->GetBkColor();
        dc->SelectObject(ShownFont());
        bool focused = plat::GetFocus() == m_hWnd;
        bool showSelection = HasSelection() && (focused || (Style() & ES_NOHIDESEL));
        Rect f = FormatRect();
        // One line more than fits whole, so that a line partly visible at the bottom is drawn too.
        std::size_t last = std::min(m_lines.size(), m_firstLine + std::size_t(VisibleLines()) + 1);
        for (std::size_t line = m_firstLine; line < last; ++line) {
            const EditLine& l = m_lines[line];
            int y = f.top + int(line - m_firstLine) * LineHeight();
            int x = LineLeft(line);
            // Up to three runs: before, inside and after the selection.
            std::size_t cuts[4] = { l.start, l.start, l.end, l.end };
            // For a line covering 10 to 20 and a selection from 13 to 40 the cuts are 10, 13, 20,
            // 20: a plain run, a selected run and an empty third one. Without a selection only the
            // middle run has content and it is drawn plain.
            if (showSelection) {
                cuts[1] = std::clamp(SelMin(), l.start, l.end);
                cuts[2] = std::clamp(SelMax(), l.start, l.end);
            }
            for (int run = 0; run < 3; ++run) {
                std::size_t from = cuts[run];
                std::size_t to = cuts[run + 1];
                if (from >= to)
                    continue;
                bool selected = showSelection && run == 1;
                dc->SetBkMode(selected ? OPAQUE : TRANSPARENT);
                dc->SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
                dc->SetBkColor(selected ? GetSysColor(COLOR_HIGHLIGHT) : paper);
                dc->TextOut(x, y, ShownText(from, to));
                // Advances by the same unit widths that PointOf and PositionInLine add up, so the
                // caret and mouse hits line up with the drawn runs.
                for (std::size_t i = from; i < to; ++i)
                    x += UnitWidth(i);
            }
        }
        // What ran over the sides of the formatting area is covered again.
        dc->FillRect({ view.left, view.top, f.left, view.bottom }, fill);
        dc->FillRect({ f.right, view.top, view.right, view.bottom }, fill);
        // The caret is a one-pixel bar painted with the text, so moving it requires a repaint. It
        // is drawn after the margins are covered because at the right edge it may stand at
        // f.right, which that fill would overwrite.
        if (focused) {
            Point c = PointOf(m_caret);
            if (c.y >= f.top && c.y < f.bottom && c.x >= f.left && c.x <= f.right)
                dc->FillRect({ c.x, c.y, c.x + 1, c.y + LineHeight() }, Brush::CreateSolidBrush(ink));
        }
        DrawScrollBars(m_hWnd, *dc);
    }

    // The caret, and the selection without ES_NOHIDESEL, show only while focused, so gaining or
    // losing focus needs a repaint.
    void OnSetFocus(HWND)
    {
        Invalidate(false);
        Notify(EN_SETFOCUS);
    }

    void OnKillFocus(HWND)
    {
        Invalidate(false);
        Notify(EN_KILLFOCUS);
    }

    void OnEnable(bool) { Invalidate(false); }

    void OnLButtonDown(UINT flags, Point pt)
    {
        if (plat::GetFocus() != m_hWnd)
            SetFocus();
        // The scroll bar is offered the press first; only a press it does not take starts a text
        // selection.
        if (m_scroll.Press(m_hWnd, pt)) {
            SetCapture();
            return;
        }
        m_selecting = true;
        SetCapture();
        MoveCaret(PositionAt(pt), (flags & MK_SHIFT) != 0);
    }

    void OnLButtonDblClk(UINT, Point pt)
    {
        // With CS_DBLCLKS the second of two quick presses arrives here instead of in
        // OnLButtonDown, so quick clicks on the scroll bar must be passed on here too.
        if (m_scroll.Press(m_hWnd, pt)) {
            SetCapture();
            return;
        }
        auto [first, last] = WordAround(m_text, PositionAt(pt));
        // The anchor goes to the start of the word and the caret to its end, so a following
        // Shift+arrow extends from the end. m_selecting is not set, so dragging on does not change
        // the selection.
        m_anchor = first;
        MoveCaret(last, true);
    }

    void OnMouseMove(UINT, Point pt)
    {
        if (m_scroll.Tracking()) {
            m_scroll.Move(pt);
            return;
        }
        if (m_selecting && plat::GetCapture() == m_hWnd) {
            // Dragging above or below the area scrolls one line for each mouse move received, and
            // the caret then follows to the line under the pointer.
            Rect f = FormatRect();
            if (Multiline() && pt.y < f.top && m_firstLine > 0)
                --m_firstLine;
            else if (Multiline() && pt.y >= f.bottom && m_firstLine + std::size_t(VisibleLines()) < m_lines.size())
                ++m_firstLine;
            MoveCaret(PositionAt(pt), true);
        }
    }

    void OnLButtonUp(UINT, Point pt)
    {
        // Must precede ReleaseCapture, which leads to OnCaptureChanged, where the tracker is
        // cancelled instead of released.
        if (m_scroll.Tracking())
            m_scroll.Release(pt);
        m_selecting = false;
        if (plat::GetCapture() == m_hWnd)
            ReleaseCapture();
    }

    // Reached also when another window takes the capture, so a drag cannot go on without its
    // button-up message.
    void OnCaptureChanged(HWND)
    {
        m_selecting = false;
        m_scroll.Cancel();
    }

    std::size_t LineStart(std::size_t pos) const { return m_lines[LineOfPosition(m_lines, pos)].start; }
    std::size_t LineEnd(std::size_t pos) const { return m_lines[LineOfPosition(m_lines, pos)].end; }

    // The position in the line `delta` lines away at the caret's x.
    std::size_t Vertically(int delta) const
    {
        // Signed arithmetic lets the line go below 0 before it is clamped. The target x is that of
        // the present caret; no column is remembered from earlier moves.
        long long line = (long long)LineOfPosition(m_lines, m_caret) + delta;
        line = std::clamp<long long>(line, 0, (long long)m_lines.size() - 1);
        return PositionInLine(std::size_t(line), PointOf(m_caret).x);
    }

    void OnKeyDown(UINT key, UINT, UINT)
    {
        bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        switch (key) {
        case VK_LEFT:
            // Without Shift, an arrow key collapses a selection to its end on that side: with 3 to
            // 7 selected, Left goes to 3 and Right to 7.
            MoveCaret(HasSelection() && !shift ? SelMin() : PreviousPosition(m_text, m_caret), shift);
            break;
        case VK_RIGHT:
            MoveCaret(HasSelection() && !shift ? SelMax() : NextPosition(m_text, m_caret), shift);
            break;
        case VK_HOME:
            MoveCaret(ctrl ? 0 : LineStart(m_caret), shift);
            break;
        case VK_END:
            MoveCaret(ctrl ? m_text.size() : LineEnd(m_caret), shift);
            break;
        case VK_UP:
        case VK_DOWN:
            if (Multiline())
                MoveCaret(Vertically(key == VK_UP ? -1 : 1), shift);
            break;
        case VK_PRIOR:
        case VK_NEXT:
            if (Multiline())
                MoveCaret(Vertically(key == VK_PRIOR ? -VisibleLines() : VisibleLines()), shift);
            break;
        case VK_DELETE:
            if (shift) {
                OnCut(0, 0);
            } else if (!ReadOnly()) {
                // With nothing selected, the next character is selected by moving the caret past
                // it, and Replace then deletes it. If there is none, the selection stays empty and
                // Replace returns without notifying. Backspace does the same by moving the anchor
                // back.
                if (!HasSelection())
                    m_caret = NextPosition(m_text, m_caret);
                Replace({}, false);
            }
            break;
        case VK_INSERT:
            if (ctrl)
                CopySelection();
            else if (shift)
                PasteClipboard();
            break;
        default:
            break;
        }
    }

    void OnChar(UINT ch, UINT, UINT)
    {
        switch (ch) {
        case 0x01: // Ctrl+A
            m_anchor = 0;
            MoveCaret(m_text.size(), true);
            return;
        case 0x03: // Ctrl+C
            CopySelection();
            return;
        case 0x16: // Ctrl+V
            PasteClipboard();
            return;
        case 0x18: // Ctrl+X
            OnCut(0, 0);
            return;
        default:
            break;
        }
        // Placed after the control characters above so that selecting all and copying still work
        // in a read-only control.
        if (ReadOnly())
            return;
        if (ch == 0x08) {
            if (!HasSelection())
                m_anchor = PreviousPosition(m_text, m_caret);
            Replace({}, false);
            return;
        }
        // Either character is stored as the pair "\r\n", and counts as two units towards the
        // limit.
        if (ch == u'\r' || ch == u'\n') {
            if (Multiline())
                Replace(u"\r\n", true);
            return;
        }
        if (ch == u'\t' && !Multiline())
            return;
        // Drops the remaining control characters, such as Escape, which would otherwise be
        // inserted as text.
        if (ch < 0x20 && ch != u'\t')
            return;
        Replace(std::u16string(1, char16_t(ch)), true);
    }

    LRESULT OnGetDlgCode(WPARAM, LPARAM lp)
    {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        const MSG* msg = LParamToPtr<const MSG>(lp);
        // Return is claimed only for a multiline control with ES_WANTRETURN; otherwise the dialog
        // keeps it for its default button. The message pointer is null when the dialog asks in
        // general and not about a particular key.
        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && Multiline() && (Style() & ES_WANTRETURN))
            code |= DLGC_WANTMESSAGE;
        return code;
    }

    LRESULT OnSetText(WPARAM, LPARAM lp)
    {
        const char16_t* text = LParamToPtr<const char16_t>(lp);
        m_text = text ? std::u16string(text) : std::u16string();
        // The old positions may lie beyond the end of the new text, so they are reset together
        // with it, before the layout is rebuilt.
        m_anchor = m_caret = 0;
        m_scrollX = 0;
        m_firstLine = 0;
        m_modified = false;
        Default();
        Relayout();
        Invalidate(false);
        // Only a single-line control reports a change made by WM_SETTEXT; for a multiline one the
        // parent gets no notification.
        if (!Multiline()) {
            Notify(EN_UPDATE);
            Notify(EN_CHANGE);
        }
        return 1;
    }

    LRESULT OnGetText(WPARAM size, LPARAM lp)
    {
        char16_t* buffer = LParamToPtr<char16_t>(lp);
        if (!buffer || size == 0)
            return 0;
        // The size counts the terminating null: a buffer of 5 receives "abcd" from "abcdef", and 4
        // is returned.
        std::size_t n = std::min<std::size_t>(m_text.size(), std::size_t(size) - 1);
        std::copy_n(m_text.data(), n, buffer);
        buffer[n] = u'\0';
        return LRESULT(n);
    }

    LRESULT OnGetTextLength(WPARAM, LPARAM) { return LRESULT(m_text.size()); }

    LRESULT OnSetFont(WPARAM, LPARAM)
    {
        // Runs first so that ShownFont can return the new font. The cached widths and line height
        // belong to the old one and must go before Relayout measures again.
        LRESULT r = Default();
        m_widths.clear();
        m_lineHeight = 0;
        Relayout();
        Invalidate(false);
        return r;
    }

    LRESULT OnVScroll(WPARAM wp, LPARAM)
    {
        if (!Multiline())
            return 0;
        // The furthest first line leaves the last page full: 10 lines with 4 visible give 6, and 0
        // if everything fits.
        int last = std::max(0, int(m_lines.size()) - VisibleLines());
        if (std::optional<int> first = ScrolledPosition(m_hWnd, SB_VERT, LOWORD(wp), int(m_firstLine), VisibleLines(), last)) {
            m_firstLine = std::size_t(*first);
            UpdateScrollBar();
            Invalidate(false);
        }
        return 0;
    }

    LRESULT OnCut(WPARAM, LPARAM)
    {
        // Masked text is refused here too, because CopySelection would copy nothing and the
        // deletion would then lose it.
        if (ReadOnly() || IsPassword() || !HasSelection())
            return 0;
        CopySelection();
        Replace({}, false);
        return 0;
    }

    LRESULT OnCopy(WPARAM, LPARAM)
    {
        CopySelection();
        return 0;
    }

    LRESULT OnPaste(WPARAM, LPARAM)
    {
        PasteClipboard();
        return 0;
    }

    LRESULT OnClear(WPARAM, LPARAM)
    {
        if (!ReadOnly() && HasSelection())
            Replace({}, false);
        return 0;
    }

    LRESULT OnGetSel(WPARAM wp, LPARAM lp)
    {
        // Either pointer may be null. The packed result holds at most 65535 for each end, so for
        // longer text the exact values come only through the pointers.
        if (auto* start = reinterpret_cast<DWORD*>(wp))
            *start = DWORD(SelMin());
        if (auto* end = LParamToPtr<DWORD>(lp))
            *end = DWORD(SelMax());
        return LRESULT(MAKELONG(unsigned(std::min<std::size_t>(SelMin(), 0xFFFF)),
            unsigned(std::min<std::size_t>(SelMax(), 0xFFFF))));
    }

    // A negative or too large position means the end of the text. One inside a surrogate pair or
    // between "\r" and "\n" moves back: in "a\r\nb", 2 becomes 1.
    std::size_t Clamp(long long pos) const
    {
        if (pos < 0 || pos > (long long)m_text.size())
            return m_text.size();
        std::size_t p = std::size_t(pos);
        // Onto a character boundary.
        if (p > 0 && p < m_text.size() && (IsLowSurrogate(m_text[p]) || (m_text[p] == u'\n' && m_text[p - 1] == u'\r')))
            --p;
        return p;
    }

    LRESULT OnSetSel(WPARAM wp, LPARAM lp)
    {
        // Narrowed to 32 bits with sign, so that -1 is recognised whether or not the sender
        // extended it. A start of -1 drops the selection at the caret, while 0 and -1 together
        // select everything, with the caret at the end.
        long long start = (long long)std::int32_t(wp);
        long long end = (long long)std::int32_t(lp);
        if (start == -1) {
            m_anchor = m_caret;
        } else {
            m_anchor = Clamp(start);
            m_caret = Clamp(end);
        }
        ScrollToCaret();
        Invalidate(false);
        return 0;
    }

    LRESULT OnReplaceSel(WPARAM, LPARAM lp)
    {
        const char16_t* text = LParamToPtr<const char16_t>(lp);
        // Works in a read-only control too, since ReadOnly is checked only on the user's editing
        // paths. A null pointer deletes the selection.
        Replace(text ? std::u16string(text) : std::u16string(), true);
        return 0;
    }

    LRESULT OnLimitText(WPARAM count, LPARAM)
    {
        // Zero asks for the largest limit. Text already longer than a new limit is kept; only
        // later insertions are cut.
        m_limit = count == 0 ? kNoLimit : std::min<std::size_t>(std::size_t(count), kNoLimit);
        return 0;
    }

    LRESULT OnGetLimitText(WPARAM, LPARAM) { return LRESULT(m_limit); }

    LRESULT OnSetPasswordChar(WPARAM ch, LPARAM)
    {
        if (Multiline())
            return 0;
        // Masking depends on this field, and 0 turns it off. The style bit is updated alongside so
        // that both agree.
        m_passwordChar = char16_t(ch);
        DWORD style = Style();
        plat::SetWindowLongPtr(m_hWnd, GWL_STYLE, LONG_PTR(ch ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD)));
        Relayout();
        Invalidate(false);
        return 0;
    }

    LRESULT OnGetPasswordChar(WPARAM, LPARAM) { return LRESULT(m_passwordChar); }

    LRESULT OnSetReadOnly(WPARAM readOnly, LPARAM)
    {
        // ReadOnly reads the style bit afresh on each call, so changing the bit is enough; the
        // repaint is for the different background.
        DWORD style = Style();
        plat::SetWindowLongPtr(m_hWnd, GWL_STYLE, LONG_PTR(readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        Invalidate(false);
        return 1;
    }

    LRESULT OnGetModify(WPARAM, LPARAM) { return m_modified ? 1 : 0; }

    LRESULT OnSetModify(WPARAM modified, LPARAM)
    {
        m_modified = modified != 0;
        return 0;
    }

    // Counts lines as laid out, so a long paragraph that wraps over three rows counts as three.
    LRESULT OnGetLineCount(WPARAM, LPARAM) { return LRESULT(m_lines.size()); }
    LRESULT OnGetFirstVisibleLine(WPARAM, LPARAM) { return LRESULT(m_firstLine); }

    LRESULT OnLineScroll(WPARAM, LPARAM lines)
    {
        if (!Multiline())
            return 0;
        long long top = std::max<long long>(0, (long long)m_lines.size() - VisibleLines());
        // The amount is signed: negative values scroll towards the start. The caret stays where it
        // is and may go out of view.
        m_firstLine = std::size_t(std::clamp<long long>((long long)m_firstLine + lines, 0, top));
        UpdateScrollBar();
        Invalidate(false);
        return 1;
    }

    LRESULT OnScrollCaret(WPARAM, LPARAM)
    {
        ScrollToCaret();
        Invalidate(false);
        return 1;
    }

    LRESULT OnPosFromChar(WPARAM index, LPARAM)
    {
        // An index equal to the length is valid and gives the point after the last character.
        if (index > m_text.size())
            return -1;
        Point p = PointOf(std::size_t(index));
        return MAKELPARAM(p.x, p.y);
    }

    LRESULT OnCharFromPos(WPARAM, LPARAM lp)
    {
        std::size_t pos = PositionAt(PointFromLParam(lp));
        // Position in the low word and line number in the high word, each held to 65535 instead of
        // wrapping.
        return LRESULT(MAKELONG(unsigned(std::min<std::size_t>(pos, 0xFFFF)),
            unsigned(std::min<std::size_t>(LineOfPosition(m_lines, pos), 0xFFFF))));
    }

    std::u16string m_text;
    std::size_t m_anchor = 0;
    std::size_t m_caret = 0;
    std::size_t m_limit = kDefaultLimit;
    char16_t m_passwordChar = 0;
    bool m_modified = false;
    bool m_hasVScroll = false;
    bool m_selecting = false;
    // How many pixels left-aligned text is shifted to the left; changed by ScrollToCaret and reset
    // by OnSetText.
    int m_scrollX = 0;
    std::size_t m_firstLine = 0;
    // Starts with one empty line because the position lookups index this table and clamp to its
    // size minus one, even before OnCreate lays out.
    std::vector<EditLine> m_lines { EditLine {} };
    // Mutable, like the line height, because the const measuring functions fill it on demand.
    mutable std::unordered_map<std::u16string, int> m_widths;
    mutable int m_lineHeight = 0;
    ScrollBarTracker m_scroll;
};

// CS_DBLCLKS makes double clicks arrive as messages of their own, which OnLButtonDblClk depends
// on.
const BuiltInWindowClass kEditClass({ CS_DBLCLKS | CS_PARENTDC, nullptr, LoadSystemCursor(IDC_IBEAM), Brush(), u"Edit" },
    [] { return std::make_unique<EditControl>(); });

} // namespace

// The class name must match the one registered by kEditClass.
bool CEdit::Create(DWORD style, const Rect& rect, HWND parent, int id)
{
    return CWnd::Create(u"Edit", u"", style, rect, parent, id);
}

void CEdit::SetSel(int start, int end, bool noScroll)
{
    SendMessage(EM_SETSEL, WPARAM(std::intptr_t(start)), LPARAM(end));
    (void)noScroll; // the caret is always kept in view
}

void CEdit::GetSel(int& start, int& end) const
{
    DWORD s = 0, e = 0;
    // Goes through the pointers, as the packed return value cannot express positions above 65535.
    plat::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), PtrToLParam(&e));
    start = int(s);
    end = int(e);
}

void CEdit::ReplaceSel(std::u16string_view text)
{
    // A view need not end in a null character, while the message takes a null-terminated string,
    // so a copy is made that lives until SendMessage returns. Text after an embedded null is not
    // inserted.
    std::u16string t(text);
    SendMessage(EM_REPLACESEL, 0, PtrToLParam(t.c_str()));
}

// A negative count becomes 0, which the control takes as a request for the largest limit.
void CEdit::LimitText(int count) { SendMessage(EM_SETLIMITTEXT, WPARAM(std::max(0, count)), 0); }
UINT CEdit::GetLimitText() const { return UINT(plat::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }
void CEdit::SetPasswordChar(char16_t ch) { SendMessage(EM_SETPASSWORDCHAR, ch, 0); }
char16_t CEdit::GetPasswordChar() const { return char16_t(plat::SendMessage(m_hWnd, EM_GETPASSWORDCHAR, 0, 0)); }
bool CEdit::SetReadOnly(bool readOnly) { return SendMessage(EM_SETREADONLY, readOnly ? 1 : 0, 0) != 0; }
bool CEdit::GetModify() const { return plat::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0) != 0; }
void CEdit::SetModify(bool modified) { SendMessage(EM_SETMODIFY, modified ? 1 : 0, 0); }
int CEdit::GetLineCount() const { return int(plat::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0)); }
int CEdit::GetFirstVisibleLine() const { return int(plat::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0)); }
void CEdit::LineScroll(int lines) { SendMessage(EM_LINESCROLL, 0, LPARAM(lines)); }

Point CEdit::PosFromChar(UINT index) const
{
    return PointFromLParam(plat::SendMessage(m_hWnd, EM_POSFROMCHAR, index, 0));
}

int CEdit::CharFromPos(Point pt) const
{
    // Keeps only the position and drops the line number in the high word; positions above 65535
    // come back as 65535.
    return LOWORD(std::uintptr_t(plat::SendMessage(m_hWnd, EM_CHARFROMPOS, 0, LParamFromPoint(pt))));
}

// These send the same messages as other callers would, so the control's own checks for read-only
// and masked text apply.
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }

} // namespace plat
