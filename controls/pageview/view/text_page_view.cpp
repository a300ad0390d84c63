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
    : m_settings(settings)
    , m_picture(settings)
{
}

bool CTextPageView::Setup(plat::HWND window, CBitmapPopupMenu* menu, plat::HMENU popup, CMagnifierLens* lens)
{
    m_window = window;
    m_menu = menu;
    m_popup = popup;
    m_lens = lens;
    plat::Rect client;
    if (window)
        plat::GetClientRect(window, &client);
    std::unique_ptr<plat::DC> reference = plat::GetDC(window);
    const bool made = m_picture.Setup(client, reference.get());
    if (m_lens)
        m_lens->SetSources(m_picture.FittedSurface(), m_picture.MagnifiedSurface());
    m_displayMode = 0;
    m_action = 0;
    m_selectionStart = {};
    m_selectionEnd = {};
    m_dragging = false;
    m_lensShown = false;
    m_scroll.Reset();
    return made;
}

plat::HMENU CTextPageView::PopupMenu() const
{
    return m_menu && m_menu->Menu() ? m_menu->Menu() : m_popup;
}

void CTextPageView::SetHits(std::span<const HitRange> ranges, uint32_t hitWord)
{
    m_picture.SetHits(ranges, hitWord);
}

bool CTextPageView::LoadText(const uint8_t* bytes, size_t count)
{
    m_dragging = false;
    m_selectionStart = {};
    m_selectionEnd = {};
    if (!bytes || !m_picture.LoadText(bytes, count)) {
        ShowPageDataError();
        return false;
    }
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
    m_displayMode = mode;
    m_dragging = false;
    m_scroll.Release();
    if (renderNow)
        m_picture.Render();
}

void CTextPageView::SetAction(int action)
{
    if (m_action == 1) {
        ClearSelection();
        m_dragging = false;
        m_selectionStart = {};
        m_selectionEnd = {};
    }
    m_action = action;
    if (action == 2)
        m_lensShown = true;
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
    if (m_action == 2 && m_lensShown && m_lens)
        m_lens->Draw(dc, m_lastLensPoint);
}

void CTextPageView::ShowSelection()
{
    std::unique_ptr<plat::DC> dc = plat::GetDC(m_window);
    if (dc && Fitted())
        DrawFitted(*dc, m_picture.Client());
}

void CTextPageView::ClearSelection()
{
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
        if (!leftButton) {
            m_scroll.Release();
            return;
        }
        if (m_scroll.Drag(point, m_picture.ScrollLimit())) {
            if (std::unique_ptr<plat::DC> dc = plat::GetDC(m_window))
                m_picture.Draw(*dc, m_picture.Client(), 1, m_scroll.Position());
        }
        return;
    }
    if (m_action == 1 && m_dragging && leftButton) {
        m_selectionEnd = point;
        m_picture.Parser().SelectBetween(m_selectionStart, m_selectionEnd);
        ShowSelection();
    } else if (m_action == 2 && m_lens) {
        if (m_lensShown) {
            if (std::unique_ptr<plat::DC> dc = plat::GetDC(m_window))
                m_lens->Draw(*dc, point);
        } else {
            m_lens->Move(point);
        }
        m_lastLensPoint = point;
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
    if (point == m_selectionStart) {
        ClearSelection();
        return;
    }
    m_selectionEnd = HoldInside(point, m_picture.Client());
    m_picture.Parser().SelectBetween(m_selectionStart, m_selectionEnd);
    ShowSelection();
    if (m_picture.Parser().Chars().AnySelected())
        OpenViewPopup(m_window, PopupMenu(), m_selectionEnd);
}

bool CTextPageView::OnDoubleClick(plat::Point point)
{
    if (m_action != 2 || !Fitted())
        return false;
    if (m_lensShown) {
        m_lensShown = false;
        return true;
    }
    m_lensShown = true;
    m_lastLensPoint = point;
    if (m_lens) {
        if (std::unique_ptr<plat::DC> dc = plat::GetDC(m_window))
            m_lens->Draw(*dc, point);
    }
    return false;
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
    OpenInExternalEditor(m_window,
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), ".txt");
}
