// Group 4 decoding of a 2600 x 3600 page scan: ours against libtiff.
#include "common/tiff_image.h"

#include "tools/fixtures/libtiff_memory.h"
#include "tools/fixtures/tiff_writer.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// A page of text-like ink: columns of character blocks with strokes, on
// white, with a frame; coded in strips of 64 rows as page scans are.
const std::vector<uint8_t>& PageFile()
{
    static const std::vector<uint8_t> file = [] {
        const int width = 2600;
        const int height = 3600;
        BilevelImage page(width, height);
        std::mt19937 random(7);
        for (int y = 100; y < 110; ++y)
            page.FillRun(y, 100, width - 100, false);
        for (int column = 0; column < 16; ++column) {
            int x0 = 150 + column * 145;
            for (int cell = 0; cell < 24; ++cell) {
                int y0 = 150 + cell * 140;
                for (int stroke = 0; stroke < 12; ++stroke) {
                    int sx = x0 + static_cast<int>(random() % 100);
                    int sy = y0 + static_cast<int>(random() % 100);
                    int w = 4 + static_cast<int>(random() % 60);
                    int h = 4 + static_cast<int>(random() % 60);
                    bool horizontal = random() & 1;
                    for (int y = sy; y < sy + (horizontal ? 8 : h) && y < height; ++y)
                        page.FillRun(y, sx, std::min(width, sx + (horizontal ? w : 8)), false);
                }
            }
        }
        return WriteGroup4Tiff(page, { TiffByteOrder::Little, 64, 1, 0 });
    }();
    return file;
}

void BM_OurGroup4Page(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PageFile();
    for (auto _ : state) {
        CTiffImage tiff;
        bool ok = tiff.Parse(file.data(), file.size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(tiff.Bits());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_OurGroup4Page)->Unit(benchmark::kMillisecond);

void BM_LibtiffGroup4Page(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PageFile();
    for (auto _ : state) {
        LibtiffMemory memory { file, 0 };
        TIFF* tif = OpenLibtiffMemory(memory, "rm");
        std::vector<uint8_t> bits(static_cast<size_t>(TIFFStripSize(tif)) * TIFFNumberOfStrips(tif));
        tmsize_t at = 0;
        for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s)
            at += TIFFReadEncodedStrip(tif, s, bits.data() + at, -1);
        TIFFClose(tif);
        benchmark::DoNotOptimize(bits.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_LibtiffGroup4Page)->Unit(benchmark::kMillisecond);

} // namespace
