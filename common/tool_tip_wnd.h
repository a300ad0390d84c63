// CToolTipWnd: the program's own tooltip popup. Tools are rectangles of an
// owner window's client area, each with a control and a text. The owner
// feeds every message of its pre-translation to RelayEvent; a pointer that
// rests on a tool for the delay (250 ms) shows the tool's text below it in
// a pale yellow box, which hides 5 s later, when the pointer leaves the
// tool or moves onto the tip, or at the next tick after a left press.
// A tip shows once per visit: the pointer must leave the tool and come back
// for it to show again. Tools of hidden controls never show.
//
// The tip is a popup owned by the owner window, disabled so that it never
// takes the focus or the mouse (what lies below gets the input), and shown
// without activation.
#pragma once

#include "platform/gdi/font.h"
#include "platform/ui/cwnd.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ToolTipEntry {
    std::u16string text;     // at most kToolTipMaxText units
    plat::Rect rect;         // owner-client coordinates, edges included
    plat::HWND control = nullptr;
};

inline constexpr std::size_t kToolTipMaxText = 255;
inline constexpr int kToolTipDefaultDelayMs = 250;
inline constexpr int kToolTipShowMs = 5000;
inline constexpr plat::COLORREF kToolTipColour = 0x00D0FFFF;

// Where the tip goes, in screen coordinates: below the pointer (2 pixels
// below the tool when the pointer is within 30 pixels of the tool's
// bottom, else 20 below the pointer) and 2 to its right; above the pointer
// when it would pass the screen's bottom, to its left when it would pass
// the right edge. `text` is the measured size of the tip's text.
plat::Rect PlaceToolTip(const plat::Rect& toolOnScreen, plat::Point cursor, plat::Size text, plat::Size screen);

class CToolTipWnd : public plat::CWnd {
public:
    enum class State { Armed = 1, ShownOrExpired = 2 };

    CToolTipWnd() = default;
    ~CToolTipWnd() override;

    // The font (height screen width x 16 / 800, the face given) and the
    // hidden, disabled popup owned by parent; false when either fails.
    bool Create(plat::HWND parent, std::u16string_view faceName);

    // A tool of the control; without a rectangle the control's window
    // rectangle in owner-client coordinates. Longer texts are cut to 255
    // units. Returns 1.
    int AddTool(plat::CWnd* control, std::u16string_view text, const plat::Rect* rect = nullptr);
    // Replaces the text of the control's first tool.
    void UpdateToolText(std::u16string_view text, plat::CWnd* control);
    void SetDelay(int milliseconds) { m_delay = milliseconds; }

    // Every message the owner's pre-translation sees.
    void RelayEvent(const plat::MSG* msg);

    const plat::MessageMap& GetMessageMap() const override;

private:
    plat::HWND Owner() const;
    void Hide();
    void ShowTip();

    int OnCreate(plat::CREATESTRUCT* cs);
    void OnDestroy();
    void OnPaint();
    void OnTimer(plat::UINT_PTR id);

    plat::HWND m_owner = nullptr;
    std::optional<std::size_t> m_current;   // index in m_tools
    plat::Font m_font;
    std::vector<ToolTipEntry> m_tools;
    State m_state = State::ShownOrExpired;
    int m_delay = kToolTipDefaultDelayMs;
    bool m_buttonDown = false;
};
