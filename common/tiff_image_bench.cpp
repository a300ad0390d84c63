// Group 4 decoding of a 2600 x 3600 page scan: ours against libtiff.
#include "common/tiff_image.h"

#include "tools/fixtures/libtiff_memory.h"
#include "tools/fixtures/tiff_writer.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kWidth = 2600;
constexpr int kHeight = 3600;

// A page of text-like ink: columns of character blocks with strokes, on
// white, with a frame.
BilevelImage TextPage()
{
    const int width = kWidth;
    const int height = kHeight;
    BilevelImage page(width, height);
    // The fixed seed draws the same page on every run, which keeps timings comparable.
    std::mt19937 random(7);
    for (int y = 100; y < 110; ++y)
        page.FillRun(y, 100, width - 100, false);
    for (int column = 0; column < 16; ++column) {
        // The last column starts at 150 + 15 * 145 = 2325. With an offset of up to 99 and a width
        // of up to 63, strokes end by 2487, inside the 2600 pixels.
        int x0 = 150 + column * 145;
        for (int cell = 0; cell < 24; ++cell) {
            int y0 = 150 + cell * 140;
            for (int stroke = 0; stroke < 12; ++stroke) {
                int sx = x0 + static_cast<int>(random() % 100);
                int sy = y0 + static_cast<int>(random() % 100);
                int w = 4 + static_cast<int>(random() % 60);
                int h = 4 + static_cast<int>(random() % 60);
                bool horizontal = random() & 1;
                // A horizontal stroke is w wide and 8 high, a vertical one 8 wide and h high.
                for (int y = sy; y < sy + (horizontal ? 8 : h) && y < height; ++y)
                    page.FillRun(y, sx, std::min(width, sx + (horizontal ? w : 8)), false);
            }
        }
    }
    return page;
}

// A worst case: short runs of 1 to 40 pixels everywhere, as a noisy scan.
BilevelImage NoisyPage()
{
    BilevelImage page(kWidth, kHeight);
    std::mt19937 random(11);
    for (int y = 0; y < kHeight; ++y) {
        // Every row starts white and changes colour after about 20 pixels on average, so a row
        // holds some 127 runs.
        bool white = true;
        for (int x = 0; x < kWidth;) {
            int run = 1 + static_cast<int>(random() % 40);
            page.FillRun(y, x, std::min(kWidth, x + run), white);
            x += run;
            white = !white;
        }
    }
    return page;
}

// Coded in strips of 64 rows, as page scans are. Argument 0: the text page,
// 1: the noisy page.
const std::vector<uint8_t>& PageFile(int64_t which)
{
    // Both files are built on the first call, whichever is asked for. The benchmarks call this
    // before their loops, so writing the files is not timed.
    static const std::vector<uint8_t> text = WriteGroup4Tiff(TextPage(), { TiffByteOrder::Little, 64, 1, 0 });
    static const std::vector<uint8_t> noisy = WriteGroup4Tiff(NoisyPage(), { TiffByteOrder::Little, 64, 1, 0 });
    return which == 0 ? text : noisy;
}

void BM_OurGroup4Page(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PageFile(state.range(0));
    for (auto _ : state) {
        // A new object each time, so allocating and freeing the rows is part of the measurement,
        // as the buffer is in the libtiff loop.
        CTiffImage tiff;
        bool ok = tiff.Parse(file.data(), file.size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(tiff.Bits());
    }
    // Counts the coded bytes, not the pixels, in both benchmarks, so the rates can be compared
    // with each other.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_OurGroup4Page)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LibtiffGroup4Page(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PageFile(state.range(0));
    for (auto _ : state) {
        LibtiffMemory memory { file, 0 };
        TIFF* tif = OpenLibtiffMemory(memory, "rm");
        // Sized for full strips: 3600 rows make 57 strips of 64, though the last has only 16 rows.
        std::vector<uint8_t> bits(static_cast<size_t>(TIFFStripSize(tif)) * TIFFNumberOfStrips(tif));
        tmsize_t at = 0;
        // The size -1 asks for the whole strip. The call returns the bytes it decoded, which is
        // where the next strip begins.
        for (uint32_t s = 0; s < TIFFNumberOfStrips(tif); ++s)
            at += TIFFReadEncodedStrip(tif, s, bits.data() + at, -1);
        TIFFClose(tif);
        benchmark::DoNotOptimize(bits.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_LibtiffGroup4Page)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
