// Shared by the marker tests: the bookmark resources of a module, two small
// text pages with 之 in column 3, row 5, and a page drawn as the control
// draws it, with the marker layer over it. Header only.
#pragma once

#include "controls/pageview/markers/datum_layer.h"
#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/page_test_support.h"
#include "controls/pageview/model/text_page_picture.h"

#include "platform/gdi/bmp_file.h"
#include "platform/gdi/gdi_constants.h"
#include "tools/fixtures/page_text_record_writer.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace marker_test {

using namespace page_test;

// The client of every test: 2 pixels per page unit across, 1 down.
inline constexpr plat::Rect kClient { 0, 0, 800, 600 };

// The bookmark picture: its left half in this colour over a mask of 0,
// its right half black over a mask of 1, where the page shows through.
inline constexpr plat::COLORREF kBookmarkColour = plat::RGB(0, 160, 255);

inline void WriteBookmarkResources(const std::filesystem::path& folder, int width, int height)
{
    std::filesystem::create_directories(folder / "bitmap");
    plat::Bitmap picture = plat::CreateBitmap(width, height, 1, 24, nullptr);
    plat::Bitmap mask = plat::CreateBitmap(width, height, 1, 1, nullptr);
    plat::BitmapSurface& p = *picture.Surface();
    plat::BitmapSurface& m = *mask.Surface();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool marker = x < width / 2;
            p.SetValue(x, y, p.ColorToValue(marker ? kBookmarkColour : plat::RGB(0, 0, 0)));
            m.SetValue(x, y, marker ? 0 : 1);
        }
    ASSERT_TRUE(plat::WriteBmpFile(folder / "bitmap" / "203.bmp", picture));
    ASSERT_TRUE(plat::WriteBmpFile(folder / "bitmap" / "204.bmp", mask));
}

// 6 columns of 10 rows, the strip at the right. Column 3 holds 天地玄 at
// the top; row 5 of it holds 之 as main text, or as small text in the left
// half beside 乎 in the right half. Column 1 is full; column 2 is empty.
inline std::vector<uint8_t> TextPage(bool mainAtRow5)
{
    RecordHeaderFields header;
    header.columns = 6;
    header.rows = 10;
    std::vector<RecordRun> runs { { 3, 0, kMain, u"天地玄" }, { 1, 0, kMain, u"一二三四五六七八九十" } };
    if (mainAtRow5) {
        runs.push_back({ 3, 5, kMain, u"之" });
    } else {
        runs.push_back({ 3, 5, kRight, u"乎" });
        runs.push_back({ 3, 5, kLeft, u"之" });
    }
    return PageTextRecordWriter(header).AddRuns(runs).Build();
}

inline DatumItem Bookmark(int32_t id, int px, int py) { return { id, 2, py << 16 | px }; }
inline DatumItem Punctuation(int32_t id, uint32_t index, int column, int row)
{
    return { id, static_cast<int32_t>(3 | index << 16), column << 8 | row };
}
inline DatumItem Correction(int32_t id, int column, int row, bool leftHalf, char16_t character)
{
    const uint32_t cell = static_cast<uint32_t>(column) << 8 | (leftHalf ? 0x80u : 0u) | static_cast<uint32_t>(row);
    return { id, 4, static_cast<int32_t>(cell << 16 | character) };
}

inline plat::Point Centre(const plat::Rect& r) { return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 }; }

// A text page rendered at the client's size with the marker layer over it,
// drawn into a window-sized bitmap as the control paints.
class MarkedPage {
public:
    explicit MarkedPage(const std::vector<uint8_t>& record, int bookmarkWidth = 20, int bookmarkHeight = 24)
    {
        m_settings.SetPattern(1);
        WriteBookmarkResources(m_folder.Path() / "folioc.res", bookmarkWidth, bookmarkHeight);
        EXPECT_TRUE(m_picture.Setup(kClient, nullptr));
        EXPECT_TRUE(m_picture.LoadText(record.data(), record.size()));
        m_layer.Setup(kClient, plat::ResourceModule(m_folder.Path() / "folioc.res"));
        m_layer.SetTextPage(&m_picture.Parser(), &m_settings);
        m_window = plat::DC::CreateCompatibleDC(nullptr);
        m_window->SelectObject(plat::CreateBitmap(kClient.right, kClient.bottom, 1, 32, nullptr));
    }

    // Paints the page and, over it, the markers.
    void Paint(bool imagePage)
    {
        m_picture.Draw(*m_window, kClient, 0, {});
        m_layer.Draw(*m_window, kClient, imagePage);
    }
    // The page alone.
    void PaintPage() { m_picture.Draw(*m_window, kClient, 0, {}); }

    // The client point in the middle of a cell rectangle.
    plat::Point In(int row, int column, CellKind kind) const { return Centre(CellRect(row, column, kind)); }
    plat::Rect CellRect(int row, int column, CellKind kind) const
    {
        std::optional<plat::Rect> r = m_picture.Parser().Grid().CellRect(row, column, kind);
        EXPECT_TRUE(r.has_value());
        return r.value_or(plat::Rect {});
    }

    CDatumLayer& Layer() { return m_layer; }
    CPageTextParser& Parser() { return m_picture.Parser(); }
    const CPageRenderSettings& Settings() const { return m_settings; }
    plat::DC& Window() { return *m_window; }
    const plat::BitmapSurface& Pixels() const { return *m_window->GetCurrentBitmap().Surface(); }

    void Save(const std::string& name) const
    {
        plat::WritePng(RenderFolder() / name, m_window->GetCurrentBitmap());
    }

private:
    TempDir m_folder;
    CPageRenderSettings m_settings;
    CTextPagePicture m_picture { m_settings };
    CDatumLayer m_layer;
    std::unique_ptr<plat::DC> m_window;
};

} // namespace marker_test
