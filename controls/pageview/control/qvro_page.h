// CQvroPage, the page view control: one fetched page of the collection,
// shown as text laid out on a woodblock page grid (display type 1) or as the
// scanned page image (display type 2), with note markers over it, a drag
// selection that can be copied, a magnifier and a small edit menu. The main
// page of the reader hosts it by class id; the page's script copies the
// reader's page attributes into its properties, and it answers through two
// events.
//
// IQvroPage (dispatch ids; names ignore case):
//   1 DisplayType (I2)  get: the type put last while a page is loaded, else
//                       0; put: stored, nothing else (set before URL)
//   2 TextMode (I2)     stored; a change repaints
//   3 Action (I2)       what a left click does (folioc_ids.h); a change
//                       makes both views leave the old action; repaints
//   4 URL (BSTR)        the decimal token of the host's page record; a put
//                       loads the page it names (host_page_record.h) and
//                       repaints
//   5 SelectAll()       selects the whole page and copies it
//   6 UnSelected()      removes the selection
//   7 HidePage (I2)     a change shows (nonzero) or hides (0) the window
//   8 BookName (put BSTR) the centre strip's book name, at most 127 units,
//                       shown from the next page load on
//   9 DatumNew (put I4) the id the host gave the pending marker's note
//   10 DatumDel()       the markers again from the loaded page's notes
//   11 DisplayMode (I2) 0 fitted with markers, 1 enlarged without; other
//                       values are ignored
//   12 Pattern (I4)     the colour pattern; a change renders anew
//   13 SmallWidth, 14 BigWidth (get I4): the window's width at creation,
//                       and five thirds of it
//   15 SetFont()        the page font again from the settings
// Every member succeeds.
//
// _IQvroPageEvents: 1 ShowStatus(BSTR) (never fired), 2 AddDatum(UI4 the
// pending marker's token), 3 HanziInfo(UI4 a character's UTF-16 code).
//
// The host frees its page record as soon as the URL put returns: the
// control copies what it needs during the put and never keeps a pointer
// into the record.
//
// User interface thread only.
#pragma once

#include "controls/pageview/control/folioc_ids.h"
#include "controls/pageview/markers/datum_layer.h"
#include "controls/pageview/markers/pending_datum.h"
#include "controls/pageview/model/magnifier_lens.h"
#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/page_text_decoder.h"
#include "controls/pageview/popup/bitmap_popup_menu.h"
#include "controls/pageview/view/image_page_view.h"
#include "controls/pageview/view/text_page_view.h"
#include "notes/datum_records.h"
#include "search/reply_records.h"

#include "platform/com/connection_point.h"
#include "platform/com/control_window.h"
#include "platform/com/dispatch_impl.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/font.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQvroPageWindow;

class CQvroPage final : public plat::DispatchImpl<CQvroPage>,
                        public plat::IConnectionPointContainer,
                        public plat::IControlWindow {
public:
    static const plat::DispatchTable<CQvroPage>& DispatchMap();
    static const plat::InterfaceInfo& EventsInfo();
    // Controls alive in the process; the module may be unloaded at 0.
    static int LiveObjects();

    CQvroPage();
    ~CQvroPage() override;
    CQvroPage(const CQvroPage&) = delete;
    CQvroPage& operator=(const CQvroPage&) = delete;

    std::vector<plat::ConnectionPoint*> ConnectionPoints() override { return { &m_events }; }

    // IControlWindow: the control's window is a child of the host's.
    plat::HRESULT SetSite(plat::IControlWindowSite* site) override;
    plat::HRESULT CreateControlWindow(plat::HWND parent, const plat::Rect& rect, plat::HWND& window) override;
    plat::HRESULT SetObjectRects(const plat::Rect& rect) override;
    plat::HRESULT DestroyControlWindow() override;

    // The window's messages (qvro_page_window.h).
    void OnCreate(const plat::Rect& client);
    void OnDestroy();
    void OnDraw(plat::DC& dc, const plat::Rect& rect);
    // Owner-drawn items of menus (control id 0) while a drag selection
    // opens the edit menu (action 1); false: not the control's.
    bool OnMenuDrawItem(int id, plat::DRAWITEMSTRUCT* item);
    bool OnMenuMeasureItem(int id, plat::MEASUREITEMSTRUCT* item);
    // The edit menu's commands (SelAll, UnSel, Copy, open WordPad), for the
    // page shown; false for any other command.
    bool OnCommand(plat::UINT command);
    void OnKillFocus();
    void OnMouseMove(plat::UINT keys, plat::Point point);
    void OnLButtonDown(plat::Point point);
    void OnLButtonUp(plat::Point point);
    void OnLButtonDblClk(plat::Point point);

    // Null while the control has no window.
    plat::HWND Window() const;
    bool HasPage() const { return m_pageLoaded; }
    // The notes of the loaded page, as the control copied them.
    const std::vector<DatumItem>& PageNotes() const { return m_pageNotes; }
    const CPageRenderSettings& Settings() const { return m_settings; }
    const plat::Bitmap& Background() const { return m_background; }
    const CTextPageView& TextView() const { return m_textView; }
    const CImagePageView& ImageView() const { return m_imageView; }
    const CDatumLayer& Markers() const { return m_markers; }
    const CPendingDatum& Pending() const { return m_pending; }
    plat::HMENU EditMenu() const { return m_popup.Menu(); }

private:
    int16_t GetDisplayType() const;
    void PutDisplayType(int16_t type) { m_displayType = type; }
    int16_t GetTextMode() const { return m_textMode; }
    void PutTextMode(int16_t mode);
    int16_t GetAction() const { return m_action; }
    void PutAction(int16_t action);
    std::u16string GetUrl() const { return m_url; }
    void PutUrl(const std::u16string& url);
    void SelectAll();
    void UnSelected();
    int16_t GetHidePage() const { return m_hidePage; }
    void PutHidePage(int16_t hidden);
    void PutBookName(const std::u16string& name);
    void PutDatumNew(int32_t id);
    void DatumDel();
    int16_t GetDisplayMode() const { return m_displayMode; }
    void PutDisplayMode(int16_t mode);
    int32_t GetPattern() const { return m_settings.Pattern(); }
    void PutPattern(int32_t pattern);
    int32_t GetSmallWidth() const { return m_smallWidth; }
    int32_t GetBigWidth() const { return m_bigWidth; }
    void SetFont();

    void LoadPage();
    void LoadText(const PageRecord& record);
    void Repaint(bool erase);
    void DrawMarkersOnWindow();
    // The view of the page shown; false without a page.
    bool ShowsImage() const { return m_pageLoaded && m_displayType == folioc::kImagePage; }
    bool ShowsText() const { return m_pageLoaded && m_displayType != folioc::kImagePage; }

    int16_t m_displayMode = 0;
    int16_t m_displayType = 3;
    int16_t m_textMode = 1;
    int16_t m_action = 0;
    int16_t m_hidePage = 0;
    std::u16string m_url;
    plat::Font m_pageFont;
    // What the control took of the last record it loaded.
    bool m_pageLoaded = false;
    std::vector<DatumItem> m_pageNotes;
    CPageRenderSettings m_settings;
    CMagnifierLens m_imageLens;
    CMagnifierLens m_textLens;
    CPageTextDecoder m_decoder;
    // Its token is what AddDatum carries; it lives as long as the control.
    CPendingDatum m_pending;
    // Holds the edit menu.
    CBitmapPopupMenu m_popup;
    plat::HCURSOR m_selectionCursor = nullptr;
    plat::HCURSOR m_arrowCursor = nullptr;
    int32_t m_bigWidth = 0;
    int32_t m_smallWidth = 0;
    plat::Bitmap m_background;
    CTextPageView m_textView { m_settings };
    CImagePageView m_imageView { m_settings };
    CDatumLayer m_markers;

    plat::ConnectionPoint m_events { EventsInfo() };
    plat::IControlWindowSite* m_site = nullptr;
    // Last: the window goes before the parts it draws with.
    std::unique_ptr<CQvroPageWindow> m_window;
};
