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
    : m_settings(settings)
    , m_picture(settings)
{
}

bool CImagePageView::Setup(plat::HWND window, CBitmapPopupMenu* menu, plat::HMENU popup, CMagnifierLens* lens)
{
    m_window = window;
    m_menu = menu;
    m_popup = popup;
    m_lens = lens;
    plat::Rect client;
    if (window)
        plat::GetClientRect(window, &client);
    const bool made = m_picture.Setup(client);
    if (m_lens)
        m_lens->SetSources(m_picture.FittedSurface(), m_picture.MagnifiedSurface());
    m_displayMode = 0;
    m_action = 0;
    m_band.Clear();
    m_dragging = false;
    m_lensShown = false;
    m_scroll.Reset();
    return made;
}

plat::HMENU CImagePageView::PopupMenu() const
{
    return m_menu && m_menu->Menu() ? m_menu->Menu() : m_popup;
}

bool CImagePageView::LoadImage(const uint8_t* data, size_t count)
{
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
    m_displayMode = mode;
    m_dragging = false;
    m_scroll.Release();
}

void CImagePageView::SetAction(int action)
{
    if (m_action == 1) {
        HideBand();
        m_band.Clear();
        m_dragging = false;
    }
    m_action = action;
    if (action == 2)
        m_lensShown = true;
}

void CImagePageView::Draw(plat::DC& dc, const plat::Rect& rect)
{
    m_picture.Draw(dc, rect, m_displayMode, m_scroll.Position());
    if (!OwnSize() && m_action == 2 && m_lensShown && m_lens)
        m_lens->DrawWithColours(dc, m_lastLensPoint, m_settings.PictureBackground(), m_settings.PictureForeground());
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
    m_band.Set(point, point);
    m_dragging = true;
}

void CImagePageView::OnMouseMove(plat::Point point, plat::UINT keys)
{
    const bool leftButton = (keys & plat::MK_LBUTTON) != 0;
    if (OwnSize()) {
        if (!leftButton) {
            m_scroll.Release();
            return;
        }
        if (m_scroll.Drag(point, m_picture.ScrollLimit())) {
            if (std::unique_ptr<plat::DC> dc = plat::GetDC(m_window))
                Draw(*dc, m_picture.Client());
        }
        return;
    }
    if (m_action == 1 && m_dragging && leftButton) {
        MoveBandEnd(point);
    } else if (m_action == 2 && m_lens) {
        if (m_lensShown) {
            if (std::unique_ptr<plat::DC> dc = plat::GetDC(m_window))
                m_lens->DrawWithColours(*dc, point, m_settings.PictureBackground(), m_settings.PictureForeground());
        } else {
            m_lens->Move(point);
        }
        m_lastLensPoint = point;
    }
}

void CImagePageView::OnButtonUp(plat::Point point)
{
    if (OwnSize()) {
        m_scroll.Release();
        return;
    }
    if (m_action != 1 || !m_dragging)
        return;
    m_dragging = false;
    const plat::Point end = HoldInside(point, m_picture.Client());
    MoveBandEnd(end);
    // A click, or a band without width or height, marks nothing.
    if (!m_band.Area().IsEmpty())
        OpenViewPopup(m_window, PopupMenu(), end);
}

bool CImagePageView::OnDoubleClick(plat::Point point)
{
    if (m_action != 2 || OwnSize())
        return false;
    if (m_lensShown) {
        m_lensShown = false;
        return true;
    }
    m_lensShown = true;
    m_lastLensPoint = point;
    if (m_lens) {
        if (std::unique_ptr<plat::DC> dc = plat::GetDC(m_window))
            m_lens->DrawWithColours(*dc, point, m_settings.PictureBackground(), m_settings.PictureForeground());
    }
    return false;
}

void CImagePageView::SelectAll()
{
    HideBand();
    const plat::Rect& client = m_picture.Client();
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
    if (area.IsEmpty() || !window || !plat::OpenClipboard(m_window))
        return {};
    plat::Bitmap bitmap = plat::CreateCompatibleBitmap(*window, area.Width(), area.Height());
    bool placed = false;
    if (bitmap) {
        std::unique_ptr<plat::DC> copy = plat::DC::CreateCompatibleDC(window.get());
        copy->SelectObject(bitmap);
        copy->BitBlt(0, 0, area.Width(), area.Height(), window.get(), area.left, area.top, plat::SRCCOPY);
        copy.reset();
        placed = plat::EmptyClipboard() && plat::SetClipboardBitmap(bitmap);
    }
    plat::CloseClipboard();
    if (!placed)
        return {};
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
