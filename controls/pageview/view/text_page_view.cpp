/*
 * Runs a text page on the control's window: the picture gives the two renderings and the parser,
 * and the parser's characters carry the selection. Mouse input branches first on the display mode,
 * to scrolling when magnified, else to a selection drag in action 1 or to the lens. A selection
 * drag needs button down, move and button up in that order, and each move selects anew from the
 * start point. Setup comes first, as it attaches the window and prepares the surfaces.
 */
#include "controls/pageview/view/text_page_view.h"

#include "controls/pageview/view/external_editor.h"
#include "controls/pageview/view/page_view_messages.h"
#include "controls/pageview/view/view_popup.h"

#include "controls/pageview/popup/bitmap_popup_menu.h"

#include "controls/pageview/model/magnifier_lens.h"
#include "controls/pageview/model/page_render_settings.h"

#include "platform/clipboard/clipboard.h"
#include "platform/text/utf_conversion.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint.h"
#include "platform/ui/window_geometry.h"

#include <span>
#include <string>

CTextPageView::CTextPageView(const CPageRenderSettings& settings)
    : CPageViewCommon(settings, LensColours::AsRendered)
    , m_picture(settings)
{
}

bool CTextPageView::Setup(plat::HWND window, CBitmapPopupMenu* menu, plat::HMENU popup, CMagnifierLens* lens)
{
    const plat::Rect client = Attach(window, menu, popup, lens);
    std::unique_ptr<plat::DC> reference = plat::GetDC(window);
    const bool made = m_picture.Setup(client, reference.get());
    SetLensSources(m_picture.FittedSurface(), m_picture.MagnifiedSurface());
    m_selectionStart = {};
    m_selectionEnd = {};
    return made;
}

void CTextPageView::SetHits(std::span<const HitRange> ranges, uint32_t hitWord)
{
    m_picture.SetHits(ranges, hitWord);
}

bool CTextPageView::LoadText(const uint8_t* bytes, size_t count)
{
    // The drag ends before the record is tried, so a refused record leaves no drag running from
    // the old start point.
    m_dragging = false;
    m_selectionStart = {};
    m_selectionEnd = {};
    if (!bytes || !m_picture.LoadText(bytes, count)) {
        ShowPageDataError();
        return false;
    }
    // Reached only for a loaded record; after a refusal the previous picture keeps its scroll
    // position.
    m_scroll.Reset();
    return true;
}

void CTextPageView::ShowPageDataError()
{
    ShowPageViewMessage(m_window, kPageDataErrorText);
}

void CTextPageView::Render()
{
    m_picture.Render();
}

void CTextPageView::SetDisplayMode(int mode, bool renderNow)
{
    ChangeDisplayMode(mode);
    if (renderNow)
        m_picture.Render();
}

void CTextPageView::SetAction(int action)
{
    // Tests the action being left, so it comes before ChangeAction. Setting action 1 again while
    // in it drops the selection too.
    if (m_action == 1) {
        ClearSelection();
        m_dragging = false;
        m_selectionStart = {};
        m_selectionEnd = {};
    }
    ChangeAction(action);
}

void CTextPageView::DrawFitted(plat::DC& dc, const plat::Rect& rect)
{
    m_picture.Draw(dc, rect, 0, {});
    // The fitted rendering holds no selection: it is drawn over it, so
    // that a repaint keeps what the drag highlighted.
    if (m_picture.Parser().Chars().AnySelected())
        m_picture.Parser().Chars().DrawAll(dc, m_settings);
}

void CTextPageView::Draw(plat::DC& dc, const plat::Rect& rect)
{
    if (!Fitted()) {
        m_picture.Draw(dc, rect, 1, m_scroll.Position());
        return;
    }
    DrawFitted(dc, rect);
    // The lens goes last, since DrawFitted would paint over it.
    DrawShownLens(dc);
}

void CTextPageView::ShowSelection()
{
    // Draws at once instead of waiting for a paint message, so the highlight follows the drag.
    std::unique_ptr<plat::DC> dc = plat::GetDC(m_window);
    if (dc && Fitted())
        DrawFitted(*dc, m_picture.Client());
}

void CTextPageView::ClearSelection()
{
    // Only the characters' marks change here; the highlight goes with the next paint, which finds
    // nothing selected.
    m_picture.Parser().Chars().ClearSelection();
    if (m_window)
        plat::InvalidateRect(m_window, nullptr, false);
}

void CTextPageView::OnButtonDown(plat::Point point)
{
    if (!Fitted()) {
        m_scroll.Release(); // the next move grabs anew
        return;
    }
    if (m_action != 1)
        return;
    ClearSelection();
    m_selectionStart = point;
    m_selectionEnd = point;
    m_dragging = true;
}

void CTextPageView::OnMouseMove(plat::Point point, plat::UINT keys)
{
    const bool leftButton = (keys & plat::MK_LBUTTON) != 0;
    if (!Fitted()) {
        if (DragScroll(point, leftButton, m_picture.ScrollLimit())) {
            if (std::unique_ptr<plat::DC> dc = plat::GetDC(m_window))
                m_picture.Draw(*dc, m_picture.Client(), 1, m_scroll.Position());
        }
        return;
    }
    // The button is tested besides m_dragging, so that moves after a release that did not arrive
    // stop extending the selection and go to the lens.
    if (m_action == 1 && m_dragging && leftButton) {
        m_selectionEnd = point;
        m_picture.Parser().SelectBetween(m_selectionStart, m_selectionEnd);
        ShowSelection();
    } else {
        TrackLens(point);
    }
}

void CTextPageView::OnButtonUp(plat::Point point)
{
    if (!Fitted()) {
        m_scroll.Release();
        return;
    }
    if (m_action != 1 || !m_dragging)
        return;
    m_dragging = false;
    // A release on the exact start point counts as a click, even when the drag went elsewhere in
    // between.
    if (point == m_selectionStart) {
        ClearSelection();
        return;
    }
    // Held inside so that the menu opens over the page: in a 400 x 300 client (-60, 380) becomes
    // (0, 299).
    m_selectionEnd = HoldInside(point, m_picture.Client());
    m_picture.Parser().SelectBetween(m_selectionStart, m_selectionEnd);
    ShowSelection();
    if (m_picture.Parser().Chars().AnySelected())
        OpenEditMenu(m_selectionEnd);
}

bool CTextPageView::OnDoubleClick(plat::Point point)
{
    return ToggleLens(point, Fitted());
}

void CTextPageView::SelectAll()
{
    m_picture.Parser().SelectAll();
    ShowSelection();
    Copy();
}

void CTextPageView::Unselect()
{
    if (m_action == 1)
        ClearSelection();
}

std::u16string CTextPageView::CopySelection()
{
    std::u16string text = m_picture.Parser().Chars().SelectedText();
    // The text is tested before the clipboard is opened and emptied, so a copy without a selection
    // leaves the old contents in place.
    if (text.empty() || !plat::OpenClipboard(m_window))
        return {};
    const bool placed = plat::EmptyClipboard() && plat::SetClipboardText(text);
    plat::CloseClipboard();
    return placed ? text : std::u16string();
}

void CTextPageView::Copy()
{
    CopySelection();
}

void CTextPageView::OpenWordPad()
{
    const std::string text = plat::Utf16ToUtf8(CopySelection());
    // The span points into text, which has to live until the call returns.
    OpenInExternalEditor(m_window,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), ".txt");
}
