/*
 * Runs the page-text decoder over damaged copies of valid records and accepts either a refusal or
 * a result of exactly the length the header states. Records are enciphered for pages spread over a
 * table of three weight blocks, and each copy gets one kind of damage. The decoder works on a
 * separate buffer, so the mutated copy keeps the header that the result is checked against.
 */
#include "search/record_decipher.h"

#include "tools/fixtures/frequency_table_writer.h"
#include "tools/fixtures/page_text_encipher.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// Valid enciphered records, mutated: flipped bits anywhere (the length
// among them), other lengths, cut or lengthened streams, other pages.
// Decoding must fail or give exactly the length in the header, and never
// read outside the record.
TEST(RecordDecipherFuzzSmoke, MutatedRecords)
{
    std::mt19937 random(99);
    TempDir dir;
    std::vector<FrequencyBlock> table;
    // The samples draw on 20, 120 and 220 byte values, which gives the blocks clearly different
    // weights.
    for (int k = 0; k < 3; ++k) {
        std::vector<uint8_t> sample(3000);
        for (uint8_t& b : sample)
            b = static_cast<uint8_t>(random() % (20 + 100 * k));
        table.push_back(WeightsFromSample(sample));
    }
    ASSERT_TRUE(WriteFrequencyTable(dir.Path() / "qvro.frq", table));
    CRecordDecipher decipher;
    decipher.SetFilePath(dir.Path() / "qvro.frq");

    for (int seed = 0; seed < 40; ++seed) {
        // 0 to 1499 bytes, so an empty page can occur.
        std::vector<uint8_t> plain(random() % 1500);
        for (uint8_t& b : plain)
            b = static_cast<uint8_t>(random() % 120);
        // Pages 0 to 11999 fall exactly into blocks 0 to 2.
        uint32_t page = random() % 12000;
        std::vector<uint8_t> record = EncipherPageText(plain, page, table).value();

        for (int mutation = 0; mutation < 50; ++mutation) {
            std::vector<uint8_t> mutated = record;
            switch (random() % 4) {
            case 0:
                for (int i = 0; i < 1 + static_cast<int>(random() % 6); ++i)
                    mutated[random() % mutated.size()] ^= static_cast<uint8_t>(1 << (random() % 8));
                break;
            case 1: {
                // One length in three is any 32-bit value; the others stay near the true one, from
                // 0 to twice the size plus 1. The + 2 also keeps the divisor above zero for an
                // empty page.
                uint32_t length = random() % 3 == 0 ? random() : random() % (2 * plain.size() + 2);
                for (int i = 0; i < 4; ++i)
                    mutated[i] = static_cast<uint8_t>(length >> (8 * i));
                break;
            }
            case 2:
                // The new size can be anything from 0 to the full size, so the cut may fall inside
                // the header.
                mutated.resize(random() % (mutated.size() + 1));
                break;
            default:
                mutated.resize(mutated.size() + random() % 40, static_cast<uint8_t>(random()));
                break;
            }
            uint32_t decodePage = random() % 5 == 0 ? random() : page;

            // A heap block of exactly the record's size lets a memory checker notice a read one
            // byte past the end, which spare vector capacity could hide.
            auto exact = std::make_unique<uint8_t[]>(mutated.size());
            std::copy(mutated.begin(), mutated.end(), exact.get());
            std::optional<std::vector<uint8_t>> decoded
                = decipher.Decode(decodePage, std::span<uint8_t>(exact.get(), mutated.size()));
            if (decoded) {
                ASSERT_GE(mutated.size(), 12u);
                uint32_t length = mutated[0] | mutated[1] << 8 | mutated[2] << 16 | static_cast<uint32_t>(mutated[3]) << 24;
                ASSERT_EQ(decoded->size(), length);
            }
        }
    }
}

} // namespace
