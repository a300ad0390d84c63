// Composes a printed text page: the same woodblock page the page view
// control shows, laid out and drawn in the print style (black on paper, no
// search hits and no corrections, main text read before small text).
// One composer serves a whole print call; each Compose replaces the page.
#pragma once

#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/page_text_parser.h"

#include "platform/gdi/dc.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class CPageComposer {
public:
    // The book name shown in the strip of every page (at most 127 units).
    explicit CPageComposer(std::u16string_view bookName);
    virtual ~CPageComposer() = default;

    CPageComposer(const CPageComposer&) = delete;
    CPageComposer& operator=(const CPageComposer&) = delete;

    // The print area.
    void SetRectangle(const plat::Rect& rect);

    // Parses the plain page-text record. The previous page's characters,
    // pictures and grid are gone whatever the outcome, so a page that fails
    // never prints as the one before; false for a record the page-text
    // reader refuses.
    bool Compose(const uint8_t* record, size_t count);
    bool HasPage() const { return m_page.HasPage(); }

    // Frame with its strip, characters, then pictures over rect; nothing
    // when the last Compose failed.
    void Draw(plat::DC& dc, const plat::Rect& rect);

    const CPageTextParser& Page() const { return m_page; }
    const std::u16string& BookName() const { return m_settings.BookName(); }

private:
    CPageRenderSettings m_settings; // only the book name is read in print
    CPageTextParser m_page { PageStyle::Print };
};
