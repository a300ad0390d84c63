// CTextPageView: the page view control's window side of a text page. It
// shows the parsed page rendered once at the client's size (display mode 0)
// or a scrollable part of it three times as large (display mode 1), and
// turns the mouse into selections (action 1), the magnifier (action 2) and
// the edit menu's commands: select all, unselect, copy as UTF-16 text and
// hand the copy to the external editor. The control forwards its messages
// here while it shows a text page.
//
// Mouse input for selections and the lens applies to the fitted view; in
// the magnified view a drag with the left button scrolls.
#pragma once

#include "controls/pageview/view/page_view_common.h"

#include "controls/pageview/model/text_page_picture.h"

#include "search/reply_codec.h"

#include "platform/gdi/dc.h"
#include "platform/ui/ui_types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class CBitmapPopupMenu;
class CMagnifierLens;
class CPageRenderSettings;

class CTextPageView : public CPageViewCommon {
public:
    // The settings are the control's and must outlive the view.
    explicit CTextPageView(const CPageRenderSettings& settings);
    CTextPageView(const CTextPageView&) = delete;
    CTextPageView& operator=(const CTextPageView&) = delete;

    // window: the control's window, whose client size the renderings take;
    // menu: the edit menu object, whose menu opens; popup: the menu to open
    // when the object holds none (without either no menu opens); lens:
    // owned by the control (may be null). Display mode 0, action 0, no
    // selection, scroll at 0. False when the renderings could not be made.
    bool Setup(plat::HWND window, CBitmapPopupMenu* menu, plat::HMENU popup, CMagnifierLens* lens);

    // The search hits of the next page.
    void SetHits(std::span<const HitRange> ranges, uint32_t hitWord);
    // Parses the plain page-text record and renders it; scroll back to 0.
    // False for a record the reader refuses: the page-data message is
    // shown and the previous picture stays.
    bool LoadText(const uint8_t* bytes, size_t count);
    // The page-data message, for a record that did not decode.
    void ShowPageDataError();
    // Renders both views again (a new pattern, font or book name).
    void Render();

    void SetDisplayMode(int mode, bool renderNow);
    // Leaving action 1 drops the selection and its highlight; action 2
    // shows the lens.
    void SetAction(int action);

    // rect: the client rectangle.
    void Draw(plat::DC& dc, const plat::Rect& rect);

    void OnButtonDown(plat::Point point);
    void OnMouseMove(plat::Point point, plat::UINT keys);
    // Ends a selection drag; when it selected characters the edit menu
    // opens at the point.
    void OnButtonUp(plat::Point point);
    // Action 2: hides a shown lens (true: the window needs painting) or
    // shows a hidden one at the point.
    bool OnDoubleClick(plat::Point point);

    void SelectAll();
    void Unselect();
    // The selected text as CF_UNICODETEXT; nothing without a selection.
    void Copy();
    void OpenWordPad();

    // Cell queries for the note markers.
    CPageTextParser& Parser() { return m_picture.Parser(); }
    const CPageTextParser& Parser() const { return m_picture.Parser(); }
    bool HasPage() const { return m_picture.Parser().HasPage(); }

private:
    bool Fitted() const { return m_displayMode != 1; }
    // The copied text, empty when nothing was placed on the clipboard.
    std::u16string CopySelection();
    void ClearSelection();
    // The fitted page with the selection as it stands, drawn on the window.
    void ShowSelection();
    void DrawFitted(plat::DC& dc, const plat::Rect& rect);

    CTextPagePicture m_picture;
    plat::Point m_selectionStart;
    plat::Point m_selectionEnd;
};
