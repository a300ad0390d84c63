/*
 * Times the two costly drawing paths: shrinking a large 1-bit page onto a 32-bit screen bitmap,
 * and drawing a grid of CJK characters one TextOut at a time. Bitmaps and device contexts are set
 * up before the state loop, so only the work inside it is measured. Each benchmark runs twice,
 * with range(0) choosing the stretch mode or whether the font is remade.
 */
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi_constants.h"

#include <benchmark/benchmark.h>

#include <random>

namespace plat {
namespace {

// A scanned page: 1-bit, 2600 x 3600, white with random black specks and
// text-like strokes.
Bitmap PageImage()
{
    Bitmap page = CreateBitmap(2600, 3600, 1, 1, nullptr);
    auto dc = DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(page);
    dc->FillRect({ 0, 0, 2600, 3600 }, Brush::Stock(WHITE_BRUSH));
    // The fixed seed gives the same page in every run, which keeps timings comparable.
    std::mt19937 rng(1);
    for (int i = 0; i < 20000; ++i) {
        // The limits keep each speck on the page: x is at most 2579 and the width at most 19, so
        // the right edge reaches 2598 of 2600.
        int x = int(rng() % 2580), y = int(rng() % 3580);
        dc->FillRect({ x, y, x + 2 + int(rng() % 18), y + 2 + int(rng() % 4) }, Brush::Stock(BLACK_BRUSH));
    }
    return page;
}

void StretchPageToScreen(benchmark::State& state)
{
    Bitmap page = PageImage();
    auto src = DC::CreateCompatibleDC(nullptr);
    src->SelectObject(page);
    Bitmap screen = CreateBitmap(1024, 768, 1, 32, nullptr);
    auto dst = DC::CreateCompatibleDC(nullptr);
    dst->SelectObject(screen);
    dst->SetStretchBltMode(int(state.range(0)));
    dst->SetTextColor(RGB(255, 255, 255));
    dst->SetBkColor(RGB(0, 0, 0));
    for (auto _ : state) {
        // Shrinks about 2.5 times across and 4.7 times down, so roughly 12 source pixels fall on
        // each screen pixel.
        bool ok = dst->StretchBlt(0, 0, 1024, 768, src.get(), 0, 0, 2600, 3600, SRCCOPY);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(StretchPageToScreen)->Arg(COLORONCOLOR)->Arg(BLACKONWHITE)->Unit(benchmark::kMillisecond);

// The 200 characters of a 20 x 10 grid at 40 pixels; with range(0) set the
// font is made anew each time, so every glyph is rendered, not cached.
void DrawCjkGrid(benchmark::State& state)
{
    Bitmap screen = CreateBitmap(1024, 768, 1, 32, nullptr);
    auto dc = DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(screen);
    dc->SetBkMode(TRANSPARENT);
    auto font = [] { return Font::CreateFont(40, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"LW_CJK+"); };
    dc->SelectObject(font());
    std::u16string text = u"天地玄黃宇宙洪荒日月盈昃辰宿列張寒來暑往秋收冬藏閏餘成歲律呂調陽雲騰致雨露結為霜金生麗水玉出崑岡劍號巨闕珠稱夜光果珍李柰菜重芥薑海鹹河淡鱗潛羽翔龍師火帝鳥官人皇始制文字乃服衣裳推位讓國有虞陶唐弔民伐罪周發殷湯坐朝問道垂拱平章愛育黎首臣伏戎羌遐邇壹體率賓歸王鳴鳳在竹白駒食場化被草木賴及萬方蓋此身髮四大五常恭惟鞠養豈敢毀傷女慕貞絜男效才良知過必改得能莫忘罔談彼短靡恃己長信使可覆器欲難量";
    for (auto _ : state) {
        // Inside the timed loop, so making and selecting the font counts towards the Arg(1)
        // result.
        if (state.range(0))
            dc->SelectObject(font());
        // Cells are 48 pixels apart for a 40-pixel font; the last one starts at (912, 432), well
        // inside the 1024 x 768 bitmap. The modulo keeps the index valid if the text is shortened.
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 20; ++col)
                dc->TextOut(col * 48, row * 48, std::u16string_view(text).substr(std::size_t(row * 20 + col) % text.size(), 1));
    }
}
BENCHMARK(DrawCjkGrid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace plat
