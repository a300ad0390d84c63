// Shared by the tests of the page model and of the print composer: the
// sample text page they draw and the pixel probes they check it with.
// Header only; no library code includes it.
#pragma once

#include "controls/pageview/model/page_grid.h"
#include "controls/pageview/model/page_text_parser.h"

#include "search/reply_codec.h"

#include "platform/gdi/bitmap.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/png_writer.h"
#include "tools/fixtures/page_text_record_writer.h"
#include "tools/fixtures/tiff_writer.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace page_test {

inline constexpr uint32_t kMain = 3;
inline constexpr uint32_t kLeft = 1 | 0x10;
inline constexpr uint32_t kRight = 1 | 0x20;

// The glyph picture: white paper with a black square in its middle.
inline BilevelImage BlackSquarePicture()
{
    BilevelImage image(32, 64);
    for (int y = 16; y < 48; ++y)
        image.FillRun(y, 8, 24, false);
    return image;
}

// A raised-frame page of 10 columns and 20 rows, strip at the right: main
// text, small double-column text in both halves, a glyph picture over two
// cells of column 3 and a missing character.
inline std::vector<uint8_t> SampleTextPage()
{
    RecordHeaderFields header;
    header.layoutWord = 0x02;
    header.columns = 10;
    header.rows = 20;
    header.raisedTopRow = 2;
    return PageTextRecordWriter(header)
        .AddRuns({ { 0, 0, kMain, u"天地玄黃宇宙洪荒日月" },
                   { 1, 2, kMain, u"盈昃辰宿列張寒來暑往秋收" },
                   { 2, 1, kMain, u"冬藏閏餘" },
                   { 2, 5, kRight, u"成歲律呂" },
                   { 2, 5, kLeft, u"調陽雲騰" },
                   { 2, 9, kMain, u"致雨露結為霜" },
                   { 3, 2, kMain, u"金生麗水" },
                   { 3, 8, kMain, u"玉出崑岡" },
                   { 4, 2, kMain, u"劍號巨闕珠稱夜光" },
                   { 5, 2, kMain, u"果珍李柰 菜重芥薑" },
                   { 6, 3, kMain, u"海鹹河淡鱗潛羽翔\uFF1F" },
                   { 7, 2, kMain, u"龍師火帝鳥官人皇" },
                   { 8, 2, kMain, u"始制文字乃服衣裳" },
                   { 9, 2, kMain, u"推位讓國" } })
        .AddGlyphs({ { 3, 6, 3, 7, 0, WriteGroup4Tiff(BlackSquarePicture()) } })
        .Build();
}

// Main-text hits: 玄黃 (3, 4) and 列張寒 (16 .. 18).
inline std::vector<HitRange> SampleHits() { return { { 0, 3, 2 }, { 0, 16, 3 } }; }
inline uint32_t SampleHitWord() { return 2u << 16 | 1; }

// The pixel's colour as a COLORREF.
inline plat::COLORREF PixelAt(const plat::BitmapSurface& surface, int x, int y)
{
    return surface.ValueToColor(surface.GetValue(x, y));
}

inline bool AnyPixel(const plat::BitmapSurface& surface, const plat::Rect& rect,
    const std::function<bool(plat::COLORREF)>& test)
{
    const plat::Rect r = rect.Intersect(surface.Bounds());
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (test(PixelAt(surface, x, y)))
                return true;
    return false;
}

inline bool HasColour(const plat::BitmapSurface& surface, const plat::Rect& rect, plat::COLORREF colour)
{
    return AnyPixel(surface, rect, [colour](plat::COLORREF c) { return c == colour; });
}

// The smallest rectangle around the pixels of `colour` inside `area`.
inline std::optional<plat::Rect> ColourBox(const plat::BitmapSurface& surface, const plat::Rect& area,
    plat::COLORREF colour)
{
    std::optional<plat::Rect> box;
    const plat::Rect r = area.Intersect(surface.Bounds());
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            if (PixelAt(surface, x, y) != colour)
                continue;
            if (!box)
                box = plat::Rect { x, y, x + 1, y + 1 };
            box->left = std::min(box->left, x);
            box->top = std::min(box->top, y);
            box->right = std::max(box->right, x + 1);
            box->bottom = std::max(box->bottom, y + 1);
        }
    return box;
}

inline plat::Rect Inset(const plat::Rect& r, int by) { return { r.left + by, r.top + by, r.right - by, r.bottom - by }; }
inline plat::Rect Grow(const plat::Rect& r, int by) { return Inset(r, -by); }

// Calls check(item, cell) for every character of the parsed page whose cell
// lies wholly inside `shown`; how many it was called for.
template <class Check>
int ForEachShownCharacter(const CPageGrid& grid, const CPageTextParser& parser, const plat::Rect& shown, Check check)
{
    int checked = 0;
    for (const CPageCharItem& item : parser.Chars().Items()) {
        const plat::Rect cell = *grid.CellRect(item.row, item.column, ToCellKind(item.kind));
        if (cell.Intersect(shown) != cell)
            continue;
        check(item, cell);
        ++checked;
    }
    return checked;
}

// Where the tests write their pictures: the build tree (CTest names the
// folder; run by hand, beside the test program).
inline std::filesystem::path RenderFolder()
{
    const char* folder = std::getenv("QVRO_RENDER_DIR");
    std::filesystem::path path = folder && *folder ? std::filesystem::path(folder)
                                                   : std::filesystem::read_symlink("/proc/self/exe").parent_path() / "renders";
    std::filesystem::create_directories(path);
    return path;
}

} // namespace page_test
