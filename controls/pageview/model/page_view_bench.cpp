// What showing a page costs against the libraries doing the raw work:
// laying out and drawing a text page of 10 columns by 20 rows at 1024 x 768
// against FreeType rasterising the same glyphs at the same size into a
// buffer of the same size, and fitting a scanned page of 2600 x 3600 to
// 1024 x 768 against libtiff decoding it.
#include "controls/pageview/model/image_page_picture.h"
#include "controls/pageview/model/page_render_settings.h"
#include "controls/pageview/model/text_page_picture.h"

#include "common/tiff_image.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/gdi/realized_font.h"
#include "tools/fixtures/libtiff_memory.h"
#include "tools/fixtures/page_image_substituter.h"
#include "tools/fixtures/page_text_record_writer.h"
#include "tools/fixtures/tiff_writer.h"

#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <random>
#include <string>

namespace {

const plat::Rect kScreen { 0, 0, 1024, 768 };

const std::u16string kText = u"天地玄黃宇宙洪荒日月盈昃辰宿列張寒來暑往秋收冬藏閏餘成歲律呂調陽雲騰致雨露結為霜金生麗水"
                             u"玉出崑岡劍號巨闕珠稱夜光果珍李柰菜重芥薑海鹹河淡鱗潛羽翔龍師火帝鳥官人皇始制文字乃服"
                             u"衣裳推位讓國有虞陶唐弔民伐罪周發殷湯坐朝問道垂拱平章愛育黎首臣伏戎羌遐邇壹體率賓歸王"
                             u"鳴鳳在竹白駒食場化被草木賴及萬方蓋此身髮四大五常恭惟鞠養豈敢毀傷女慕貞絜男效才良知過";

// Ten full columns of twenty characters.
std::vector<uint8_t> FullTextPage()
{
    RecordHeaderFields header;
    header.columns = 10;
    header.rows = 20;
    const std::u16string text = kText + kText;
    std::vector<RecordRun> runs;
    for (uint32_t column = 0; column < 10; ++column)
        runs.push_back({ column, 0, 3, text.substr(column * 20, 20) });
    return PageTextRecordWriter(header).AddRuns(runs).Build();
}

std::unique_ptr<plat::DC> Screen()
{
    std::unique_ptr<plat::DC> dc = plat::DC::CreateCompatibleDC(nullptr);
    dc->SelectObject(plat::CreateBitmap(kScreen.right, kScreen.bottom, 1, 32, nullptr));
    return dc;
}

// Parsing the record, laying it out and drawing frame, strip and characters.
void LayOutAndDrawTextPage(benchmark::State& state)
{
    const std::vector<uint8_t> record = FullTextPage();
    CPageRenderSettings settings;
    settings.SetPattern(1);
    settings.SetBookName(u"千字文");
    std::unique_ptr<plat::DC> dc = Screen();
    CPageTextParser parser;
    for (auto _ : state) {
        parser.Parse(record.data(), record.size());
        parser.Draw(*dc, kScreen, settings);
    }
}
BENCHMARK(LayOutAndDrawTextPage)->Unit(benchmark::kMillisecond);

// What a page load of the control costs: both renderings (1x and 3x) and
// painting the fitted one.
void LoadAndPaintTextPage(benchmark::State& state)
{
    const std::vector<uint8_t> record = FullTextPage();
    CPageRenderSettings settings;
    settings.SetPattern(1);
    settings.SetBookName(u"千字文");
    CTextPagePicture picture(settings);
    picture.Setup(kScreen, nullptr);
    std::unique_ptr<plat::DC> window = Screen();
    for (auto _ : state) {
        picture.LoadText(record.data(), record.size());
        picture.Draw(*window, kScreen, 0, { 0, 0 });
    }
}
BENCHMARK(LoadAndPaintTextPage)->Unit(benchmark::kMillisecond);

std::string PageFontFile()
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-tw"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<const char*>(path);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

// The same 200 glyphs, at the size the page draws its main text in,
// rendered by FreeType without antialiasing and set into a 1024 x 768
// buffer at the cells' places.
void RasteriseGlyphsWithFreeType(benchmark::State& state)
{
    CPageTextParser parser;
    const std::vector<uint8_t> record = FullTextPage();
    parser.SetRectangle(kScreen);
    parser.Parse(record.data(), record.size());
    const CPageGrid& grid = parser.Grid();
    const plat::Font font = plat::Font::CreateFont(grid.FontHeight(true), 0, 0, 0, 700, 0, 0, 0, 1, 0, 0, 0, 0, u"LW_CJK+");
    const std::int64_t ppem26 = font.Realize()->GetParams().ppem26;

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const std::string file = PageFontFile();
    if (FT_Init_FreeType(&library) || file.empty() || FT_New_Face(library, file.c_str(), 0, &face)
        || FT_Set_Char_Size(face, 0, ppem26, 72, 72)) {
        state.SkipWithError("no page font");
        return;
    }
    std::vector<uint32_t> buffer(static_cast<size_t>(kScreen.right) * kScreen.bottom);
    for (auto _ : state) {
        std::fill(buffer.begin(), buffer.end(), 0);
        for (const CPageCharItem& item : parser.Chars().Items()) {
            const plat::Rect cell = *grid.CellRect(item.row, item.column, CellKind::Main);
            if (FT_Load_Char(face, item.character, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
                continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int left = cell.left + face->glyph->bitmap_left;
            const int top = cell.top + static_cast<int>(ppem26 / 64) - face->glyph->bitmap_top;
            for (unsigned y = 0; y < bitmap.rows; ++y) {
                const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
                const int py = top + static_cast<int>(y);
                if (py < 0 || py >= kScreen.bottom)
                    continue;
                for (unsigned x = 0; x < bitmap.width; ++x) {
                    const int px = left + static_cast<int>(x);
                    if (px >= 0 && px < kScreen.right && (row[x >> 3] & (0x80 >> (x & 7))))
                        buffer[static_cast<size_t>(py) * kScreen.right + px] = 0xFFFFFF;
                }
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
BENCHMARK(RasteriseGlyphsWithFreeType)->Unit(benchmark::kMillisecond);

// A scanned page of 2600 x 3600: white with text-like strokes.
std::vector<uint8_t> ScannedPage()
{
    BilevelImage image(2600, 3600);
    std::mt19937 random(1);
    for (int i = 0; i < 20000; ++i) {
        const int x = static_cast<int>(random() % 2580);
        const int y = static_cast<int>(random() % 3580);
        const int w = 2 + static_cast<int>(random() % 18);
        const int h = 2 + static_cast<int>(random() % 4);
        for (int r = y; r < y + h; ++r)
            image.FillRun(r, x, x + w, false);
    }
    return WriteGroup4Tiff(image);
}

// Decoding the substituted page image, stretching it over the client and
// three times the client, and painting it fitted.
void FitImagePage(benchmark::State& state)
{
    const std::vector<uint8_t> data = SubstitutePageImage(ScannedPage());
    CPageRenderSettings settings;
    settings.SetPattern(1);
    CImagePagePicture picture(settings);
    picture.Setup(kScreen);
    std::unique_ptr<plat::DC> window = Screen();
    for (auto _ : state) {
        picture.LoadImage(data.data(), data.size());
        picture.Draw(*window, kScreen, 0, { 0, 0 });
    }
}
BENCHMARK(FitImagePage)->Unit(benchmark::kMillisecond);

// The steps of FitImagePage one by one: 0 decoding the substituted page
// into a bitmap, 1 stretching it over the client, 2 over three times the
// client (the lens source), 3 painting the fitted view in colour.
void ImagePageStep(benchmark::State& state)
{
    const std::vector<uint8_t> data = SubstitutePageImage(ScannedPage());
    CTiffImage image;
    image.ParseSubstitutedCopy(data.data(), data.size());
    int width = 0;
    int height = 0;
    std::unique_ptr<plat::DC> page = plat::DC::CreateCompatibleDC(nullptr);
    page->SelectObject(image.CreateBitmap(&width, &height));
    const int scale = state.range(0) == 2 ? 3 : 1;
    std::unique_ptr<plat::DC> surface = plat::DC::CreateCompatibleDC(nullptr);
    surface->SelectObject(plat::CreateBitmap(scale * kScreen.right, scale * kScreen.bottom, 1, 1, nullptr));
    surface->SetStretchBltMode(plat::COLORONCOLOR);
    std::unique_ptr<plat::DC> window = Screen();
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: {
            CTiffImage decoded;
            decoded.ParseSubstitutedCopy(data.data(), data.size());
            benchmark::DoNotOptimize(decoded.CreateBitmap(&width, &height));
            break;
        }
        case 1:
        case 2:
            surface->StretchBlt(0, 0, scale * kScreen.right, scale * kScreen.bottom, page.get(), 0, 0, width, height,
                plat::SRCCOPY);
            break;
        case 3: window->BitBlt(0, 0, kScreen.right, kScreen.bottom, surface.get(), 0, 0, plat::SRCCOPY); break;
        }
    }
}
BENCHMARK(ImagePageStep)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void DecodeImageWithLibtiff(benchmark::State& state)
{
    const std::vector<uint8_t> file = ScannedPage();
    for (auto _ : state) {
        LibtiffMemory memory { file, 0 };
        TIFF* tiff = OpenLibtiffMemory(memory, "r");
        if (!tiff) {
            state.SkipWithError("libtiff refused the page");
            return;
        }
        std::vector<uint8_t> strip(static_cast<size_t>(TIFFStripSize(tiff)));
        for (tstrip_t s = 0; s < TIFFNumberOfStrips(tiff); ++s)
            TIFFReadEncodedStrip(tiff, s, strip.data(), static_cast<tmsize_t>(strip.size()));
        benchmark::DoNotOptimize(strip.data());
        TIFFClose(tiff);
    }
}
BENCHMARK(DecodeImageWithLibtiff)->Unit(benchmark::kMillisecond);

} // namespace
