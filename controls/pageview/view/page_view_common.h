// CPageViewCommon: what the text and the image page view share on the
// window side: the control's window, the edit menu, the lens, the display
// mode and action, the drag under way and the scroll of the larger view,
// with the steps both take on them (setting up, opening the edit menu, the
// lens following the pointer and its double-click toggle, drag scrolling).
// Each view adds its picture and its own kind of marking.
#pragma once

#include "controls/pageview/model/page_scroll.h"

#include "platform/gdi/dc.h"
#include "platform/ui/menu.h"
#include "platform/ui/ui_types.h"

class CBitmapPopupMenu;
class CMagnifierLens;
class CPageRenderSettings;

// How the lens shows the part under it: as the rendering has it, or in the
// settings' picture colours (for a monochrome rendering).
enum class LensColours { AsRendered,
    PictureColours };

class CPageViewCommon {
public:
    int DisplayMode() const { return m_displayMode; }
    int Action() const { return m_action; }
    plat::Point ScrollPosition() const { return m_scroll.Position(); }
    bool LensShown() const { return m_lensShown; }

protected:
    // The settings must outlive the view.
    CPageViewCommon(const CPageRenderSettings& settings, LensColours lensColours);
    ~CPageViewCommon() = default;
    CPageViewCommon(const CPageViewCommon&) = delete;
    CPageViewCommon& operator=(const CPageViewCommon&) = delete;

    // Keeps the window, the menus and the lens; display mode 0, action 0,
    // no drag, lens hidden, scroll at 0. The window's client rectangle
    // (empty without a window), which the renderings take.
    plat::Rect Attach(plat::HWND window, CBitmapPopupMenu* menu, plat::HMENU popup, CMagnifierLens* lens);
    // The renderings the lens shows from, once the view has made them.
    void SetLensSources(const plat::DC* fitted, const plat::DC* magnified);

    // The menu the edit menu object holds, else the handle given.
    plat::HMENU PopupMenu() const;
    // Opens the edit menu at a client point.
    void OpenEditMenu(plat::Point at) const;

    // A new display mode: the drag ends and the next move grabs anew.
    void ChangeDisplayMode(int mode);
    // A new action; action 2 shows the lens.
    void ChangeAction(int action);

    // The lens at its last point, when it shows in action 2.
    void DrawShownLens(plat::DC& dc) const;
    // In action 2 the lens follows the pointer: drawn on the window when
    // shown, else only moved.
    void TrackLens(plat::Point point);
    // Action 2 in the view the lens applies to (fitted): hides a shown lens
    // (true: the window needs painting) or shows a hidden one at the point.
    bool ToggleLens(plat::Point point, bool fitted);

    // The larger view follows a drag with the left button; without it the
    // next move grabs anew. True when the view moved and must be drawn.
    bool DragScroll(plat::Point point, bool leftButton, plat::Size limit);

    const CPageRenderSettings& m_settings;
    plat::HWND m_window = nullptr;
    CBitmapPopupMenu* m_menu = nullptr;
    plat::HMENU m_popup = nullptr;
    CMagnifierLens* m_lens = nullptr;
    int m_displayMode = 0;
    int m_action = 0;
    bool m_dragging = false;
    bool m_lensShown = false;
    plat::Point m_lastLensPoint;
    CPageScroll m_scroll;

private:
    void DrawLens(plat::DC& dc, plat::Point point) const;

    LensColours m_lensColours;
};
