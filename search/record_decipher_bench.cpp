#include "search/record_decipher.h"

#include "tools/fixtures/frequency_table_writer.h"
#include "tools/fixtures/page_text_encipher.h"
#include "tools/fixtures/temp_dir.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// One page-text record of 4 KiB, decoded as the reader does for every page:
// the weights read from the table file, the tree built, the stream
// deciphered and decoded.
void BM_DecodePageText4KiB(benchmark::State& state)
{
    std::mt19937 random(5);
    std::vector<uint8_t> plain(4096);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = i % 2 ? static_cast<uint8_t>(0x4E + random() % 40) : static_cast<uint8_t>(random());
    TempDir dir;
    std::vector<FrequencyBlock> table = { WeightsFromSample(plain) };
    WriteFrequencyTable(dir.Path() / "qvro.frq", table);
    CRecordDecipher decipher;
    decipher.SetFilePath(dir.Path() / "qvro.frq");
    const std::vector<uint8_t> record = EncipherPageText(plain, 17, table).value();

    std::vector<uint8_t> work;
    for (auto _ : state) {
        // Decoding deciphers the record in place; each round gets a fresh copy.
        work = record;
        std::optional<std::vector<uint8_t>> decoded = decipher.Decode(17, work);
        if (!decoded || *decoded != plain) {
            state.SkipWithError("decoding failed");
            break;
        }
        benchmark::DoNotOptimize(decoded->data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
}
BENCHMARK(BM_DecodePageText4KiB);

} // namespace
