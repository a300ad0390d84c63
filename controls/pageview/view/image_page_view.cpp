/*
 * Turns mouse input and commands into scrolling, a rubber band, a lens or a clipboard copy over
 * one picture. Setup comes first, since it supplies the window, menu and lens that the rest works
 * on. OwnSize() picks the path in each mouse handler: in the own-size view a drag only scrolls,
 * otherwise action 1 drags the band and other moves go to the lens. Copy, SelectAll and
 * OpenWordPad all read the window's pixels through CopyBand.
 */
#include "controls/pageview/view/image_page_view.h"

#include "controls/pageview/view/external_editor.h"
#include "controls/pageview/view/view_popup.h"

#include "controls/pageview/popup/bitmap_popup_menu.h"

#include "controls/pageview/model/magnifier_lens.h"
#include "controls/pageview/model/page_render_settings.h"

#include "platform/clipboard/clipboard.h"
#include "platform/gdi/bmp_file.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint.h"
#include "platform/ui/window_geometry.h"

#include <vector>

CImagePageView::CImagePageView(const CPageRenderSettings& settings)
    : CPageViewCommon(settings, LensColours::PictureColours)
    , m_picture(settings)
{
}

bool CImagePageView::Setup(plat::HWND window, CBitmapPopupMenu* menu, plat::HMENU popup, CMagnifierLens* lens)
{
    const plat::Rect client = Attach(window, menu, popup, lens);
    const bool made = m_picture.Setup(client);
    SetLensSources(m_picture.FittedSurface(), m_picture.MagnifiedSurface());
    m_band.Clear();
    return made;
}

bool CImagePageView::LoadImage(const uint8_t* data, size_t count)
{
    // The outline is erased before the band is cleared: Clear marks it as not shown, after which
    // Hide would do nothing and the inverted pixels would stay on the window.
    HideBand();
    m_band.Clear();
    m_dragging = false;
    m_scroll.Reset();
    return m_picture.LoadImage(data, count);
}

void CImagePageView::SetDisplayMode(int mode, bool renderNow)
{
    // The band marks pixels of the picture shown until now.
    HideBand();
    m_band.Clear();
    ChangeDisplayMode(mode);
}

void CImagePageView::SetAction(int action)
{
    // Tests the action being left, so setting action 1 again also drops the band.
    if (m_action == 1) {
        HideBand();
        m_band.Clear();
        m_dragging = false;
    }
    ChangeAction(action);
}

void CImagePageView::Draw(plat::DC& dc, const plat::Rect& rect)
{
    m_picture.Draw(dc, rect, m_displayMode, m_scroll.Position());
    if (!OwnSize())
        DrawShownLens(dc);
    // The band lies on the window, not in the picture: painting the picture
    // wiped it, so it is drawn again to stay erasable.
    m_band.Repaint(dc);
}

void CImagePageView::HideBand()
{
    if (!m_band.Shown())
        return;
    if (std::unique_ptr<plat::DC> dc = plat::GetDC(m_window))
        m_band.Hide(*dc);
}

void CImagePageView::MoveBandEnd(plat::Point end)
{
    std::unique_ptr<plat::DC> dc = plat::GetDC(m_window);
    if (!dc)
        return;
    // Erasing inverts the same rectangle again, so it has to happen while the band still holds its
    // old corners.
    m_band.Hide(*dc);
    m_band.Set(m_band.Start(), end);
    m_band.Show(*dc);
}

void CImagePageView::OnButtonDown(plat::Point point)
{
    if (OwnSize()) {
        m_scroll.Release(); // the next move grabs anew
        return;
    }
    if (m_action != 1)
        return;
    HideBand();
    // Both corners are equal, so nothing is drawn before the first move.
    m_band.Set(point, point);
    m_dragging = true;
}

void CImagePageView::OnMouseMove(plat::Point point, plat::UINT keys)
{
    const bool leftButton = (keys & plat::MK_LBUTTON) != 0;
    if (OwnSize()) {
        // Draws at once instead of waiting for a paint message, and only when the scroll position
        // changed.
        if (DragScroll(point, leftButton, m_picture.ScrollLimit())) {
            if (std::unique_ptr<plat::DC> dc = plat::GetDC(m_window))
                Draw(*dc, m_picture.Client());
        }
        return;
    }
    if (m_action == 1 && m_dragging && leftButton)
        MoveBandEnd(point);
    else
        TrackLens(point);
}

void CImagePageView::OnButtonUp(plat::Point point)
{
    if (OwnSize()) {
        m_scroll.Release();
        return;
    }
    // A drag cut short by a new page, display mode or action has already cleared m_dragging, so
    // its release opens no menu.
    if (m_action != 1 || !m_dragging)
        return;
    m_dragging = false;
    // In a 400 x 300 client a release at (500, 450) ends the band at (399, 299).
    const plat::Point end = HoldInside(point, m_picture.Client());
    MoveBandEnd(end);
    // A click, or a band without width or height, marks nothing.
    if (!m_band.Area().IsEmpty())
        OpenEditMenu(end);
}

bool CImagePageView::OnDoubleClick(plat::Point point)
{
    return ToggleLens(point, !OwnSize());
}

void CImagePageView::SelectAll()
{
    HideBand();
    const plat::Rect& client = m_picture.Client();
    // Set but not shown: the band only tells CopyBand which area to take, so this works in any
    // action.
    m_band.Set({ client.left, client.top }, { client.right, client.bottom });
    Copy();
}

void CImagePageView::Unselect()
{
    if (m_action != 1)
        return;
    HideBand();
    m_band.Clear();
}

plat::Bitmap CImagePageView::CopyBand()
{
    const plat::Rect area = m_band.Area();
    // The outline is not part of what is copied.
    HideBand();
    std::unique_ptr<plat::DC> window = plat::GetDC(m_window);
    // Opening the clipboard is the last condition, so this return never leaves it open.
    if (area.IsEmpty() || !window || !plat::OpenClipboard(m_window))
        return {};
    plat::Bitmap bitmap = plat::CreateCompatibleBitmap(*window, area.Width(), area.Height());
    bool placed = false;
    if (bitmap) {
        std::unique_ptr<plat::DC> copy = plat::DC::CreateCompatibleDC(window.get());
        copy->SelectObject(bitmap);
        copy->BitBlt(0, 0, area.Width(), area.Height(), window.get(), area.left, area.top, plat::SRCCOPY);
        // A bitmap handed to the clipboard must not be selected into a device context, so the
        // context goes first.
        copy.reset();
        placed = plat::EmptyClipboard() && plat::SetClipboardBitmap(bitmap);
    }
    plat::CloseClipboard();
    if (!placed)
        return {};
    // After a failed copy the corners are kept, although the outline is already erased.
    Unselect();
    return bitmap;
}

void CImagePageView::Copy()
{
    CopyBand();
}

void CImagePageView::OpenWordPad()
{
    const plat::Bitmap copied = CopyBand();
    const std::vector<uint8_t> file = copied ? plat::EncodeBmp(copied) : std::vector<uint8_t>();
    OpenInExternalEditor(m_window, file, ".bmp");
}
