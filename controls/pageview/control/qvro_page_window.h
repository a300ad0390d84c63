// The window of the page view control, a child of the host's window: it
// hands the control its messages, swallows the background erase and the
// right button (no context menu, no event), and paints through the
// control's draw step. Owner-drawn menu items go to the control's edit
// menu when it takes them, else to the default handling.
#pragma once

#include "platform/ui/cwnd.h"

class CQvroPage;

class CQvroPageWindow final : public plat::CWnd {
public:
    // The control must outlive the window.
    explicit CQvroPageWindow(CQvroPage& page) : m_page(page) { }
    ~CQvroPageWindow() override;

    // A visible child of `parent` at `rect`.
    bool Create(plat::HWND parent, const plat::Rect& rect);

    const plat::MessageMap& GetMessageMap() const override;

private:
    int OnCreate(plat::CREATESTRUCT* cs);
    void OnDestroy();
    void OnPaint();
    bool OnEraseBkgnd(plat::DC* dc);
    void OnRButtonDown(plat::UINT flags, plat::Point point);
    plat::LRESULT OnDrawItem(plat::WPARAM id, plat::LPARAM item);
    plat::LRESULT OnMeasureItem(plat::WPARAM id, plat::LPARAM item);
    void OnSelectAll();
    void OnUnselect();
    void OnCopy();
    void OnWordPad();
    void OnKillFocus(plat::HWND next);
    void OnMouseMove(plat::UINT keys, plat::Point point);
    void OnLButtonDown(plat::UINT keys, plat::Point point);
    void OnLButtonUp(plat::UINT keys, plat::Point point);
    void OnLButtonDblClk(plat::UINT keys, plat::Point point);

    CQvroPage& m_page;
};
