// CImagePageView: the page view control's window side of a scanned page.
// It shows the decoded page fitted to the client, or at its own size with
// drag scrolling when it is larger than the client both ways (display mode
// 1), and turns the mouse into a rubber band (action 1) that copies the
// marked part of the window as a bitmap, and into the magnifier (action 2).
// The control forwards its messages here while it shows an image page.
//
// The band and the lens apply to the fitted view; in the own-size view a
// drag with the left button scrolls.
#pragma once

#include "controls/pageview/view/page_view_common.h"
#include "controls/pageview/view/rubber_band.h"

#include "controls/pageview/model/image_page_picture.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/ui/ui_types.h"

#include <cstddef>
#include <cstdint>

class CBitmapPopupMenu;
class CMagnifierLens;
class CPageRenderSettings;

class CImagePageView : public CPageViewCommon {
public:
    // The settings are the control's and must outlive the view.
    explicit CImagePageView(const CPageRenderSettings& settings);
    CImagePageView(const CImagePageView&) = delete;
    CImagePageView& operator=(const CImagePageView&) = delete;

    // As the text view: the control's window, the edit menu (either part
    // may be null), the lens the control owns (may be null).
    bool Setup(plat::HWND window, CBitmapPopupMenu* menu, plat::HMENU popup, CMagnifierLens* lens);

    // Decodes the page image from the host's data, which is left as it
    // was; scroll back to 0 and no band. False when it does not parse: no
    // page, blank views.
    bool LoadImage(const uint8_t* data, size_t count);
    bool HasImage() const { return m_picture.HasImage(); }

    // The renderings do not depend on the mode: nothing to render anew.
    // The band goes with the picture it was drawn over.
    void SetDisplayMode(int mode, bool renderNow);
    // Leaving action 1 erases the band; action 2 shows the lens.
    void SetAction(int action);

    // rect: the client rectangle.
    void Draw(plat::DC& dc, const plat::Rect& rect);

    void OnButtonDown(plat::Point point);
    void OnMouseMove(plat::Point point, plat::UINT keys);
    // Ends a band drag; a band with an area opens the edit menu there.
    void OnButtonUp(plat::Point point);
    bool OnDoubleClick(plat::Point point);

    // The whole client area, markers included, copied.
    void SelectAll();
    void Unselect();
    // The window's pixels under the band (without its outline) as
    // CF_BITMAP; nothing for a band without area.
    void Copy();
    void OpenWordPad();

    const CRubberBand& Band() const { return m_band; }

private:
    bool OwnSize() const { return m_picture.ShowsOwnSize(m_displayMode); }
    // The copied bitmap, null when nothing was placed on the clipboard.
    plat::Bitmap CopyBand();
    void HideBand();
    void MoveBandEnd(plat::Point end);

    CImagePagePicture m_picture;
    CRubberBand m_band;
};
