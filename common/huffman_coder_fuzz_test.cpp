#include "common/huffman_coder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Random weight tables (valid ones, and ones with negative, huge or
// out-of-limit weights) and mutated streams: building and decoding must stay
// inside the coder's arrays and the given stream whatever they hold.
TEST(HuffmanDecoderFuzzSmoke, MutatedStreamsAndWeights)
{
    std::mt19937 random(1234);
    auto coder = std::make_unique<CHuffmanCoder>();
    for (int table = 0; table < 150; ++table) {
        std::array<double, 256> weights;
        int mode = table % 3;
        for (double& w : weights) {
            if (mode == 0)
                w = random() % 390;                                  // total within the limit
            else if (mode == 1)
                w = static_cast<int16_t>(random());                  // what a damaged table holds
            else
                w = random() % 8 == 0 ? 100001 + random() % 9 : random() % 50; // some leaves left out
        }
        if (!coder->BuildTree(weights))
            continue;

        std::vector<uint8_t> plain(random() % 600);
        for (uint8_t& b : plain)
            b = static_cast<uint8_t>(random());
        std::vector<uint8_t> stream(plain.size() + 8);
        if (auto bits = coder->EncodedBits(plain))
            coder->Encode(stream, plain);
        else
            for (uint8_t& b : stream)
                b = static_cast<uint8_t>(random());

        for (int mutation = 0; mutation < 40; ++mutation) {
            std::vector<uint8_t> mutated = stream;
            int flips = 1 + random() % 8;
            for (int i = 0; i < flips && !mutated.empty(); ++i)
                mutated[random() % mutated.size()] ^= static_cast<uint8_t>(1 << (random() % 8));
            mutated.resize(random() % (mutated.size() + 1));
            // A heap copy of exactly the stream's size, so that the
            // sanitizer sees any read past its end.
            auto exact = std::make_unique<uint8_t[]>(mutated.size());
            std::copy(mutated.begin(), mutated.end(), exact.get());
            std::vector<uint8_t> out(random() % (plain.size() + 50));
            coder->Decode(out, std::span<const uint8_t>(exact.get(), mutated.size()));
        }
    }
}

} // namespace
