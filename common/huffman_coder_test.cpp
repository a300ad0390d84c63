#include "common/huffman_coder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Weights = std::array<double, 256>;

Weights Uniform(double weight)
{
    Weights weights;
    weights.fill(weight);
    return weights;
}

std::unique_ptr<CHuffmanCoder> Built(const Weights& weights)
{
    auto coder = std::make_unique<CHuffmanCoder>();
    EXPECT_TRUE(coder->BuildTree(weights));
    return coder;
}

std::vector<int> CodeBits(const CHuffmanCoder& coder, int leaf)
{
    const HuffmanNode& node = coder.Node(leaf);
    std::vector<int> bits;
    for (int k = 0; k < node.codeLength; ++k)
        bits.push_back(node.code[k / 8] >> (k % 8) & 1);
    return bits;
}

Bytes Encoded(const CHuffmanCoder& coder, const Bytes& plain)
{
    std::optional<size_t> bits = coder.EncodedBits(plain);
    EXPECT_TRUE(bits);
    Bytes stream((bits.value_or(0) + 7) / 8);
    EXPECT_EQ(coder.Encode(stream, plain), bits);
    return stream;
}

TEST(HuffmanCoderTest, EqualWeightsGiveEightBitCodes)
{
    auto coder = Built(Uniform(1));
    EXPECT_EQ(coder->Root(), 510);
    for (int leaf = 0; leaf < 256; ++leaf)
        ASSERT_EQ(coder->Node(leaf).codeLength, 8) << leaf;
    EXPECT_EQ(CodeBits(*coder, 0), (std::vector<int> { 0, 1, 0, 1, 0, 1, 0, 1 }));

    struct Case {
        uint8_t streamByte;
        uint8_t decoded;
    } cases[] = { { 0x00, 85 }, { 0xFF, 170 } };
    for (const Case& c : cases) {
        Bytes stream(6, c.streamByte);
        Bytes out(6, 0);
        ASSERT_TRUE(coder->Decode(out, stream));
        EXPECT_EQ(out, Bytes(6, c.decoded));
        // Seven bytes need 56 bits; the 48 there are not enough.
        Bytes longer(7);
        EXPECT_FALSE(coder->Decode(longer, stream));
    }
}

TEST(HuffmanCoderTest, TiesGoToTheLaterIndex)
{
    // Everything else weighs 300 (total well below the limit) and is joined
    // later than the light leaves below.
    struct Case {
        const char* name;
        std::vector<std::pair<int, double>> light;
        int child0, child1;
    } cases[] = {
        { "two lightest equal", { { 5, 1 }, { 9, 1 } }, 9, 5 },
        { "three lightest equal", { { 5, 1 }, { 9, 1 }, { 40, 1 } }, 40, 9 },
        { "second lightest tied", { { 3, 2 }, { 10, 5 }, { 20, 5 } }, 3, 20 },
        { "lighter one earlier", { { 7, 4 }, { 200, 6 } }, 7, 200 },
        { "lighter one later", { { 7, 6 }, { 200, 4 } }, 200, 7 },
    };
    for (const Case& c : cases) {
        Weights weights = Uniform(300);
        for (auto [leaf, weight] : c.light)
            weights[leaf] = weight;
        auto coder = Built(weights);
        const HuffmanNode& join = coder->Node(256);
        EXPECT_EQ(join.child0, c.child0) << c.name;
        EXPECT_EQ(join.child1, c.child1) << c.name;
        EXPECT_EQ(join.weight, weights[c.child0] + weights[c.child1]) << c.name;
        EXPECT_EQ(coder->Node(c.child0).parent, 256) << c.name;
        EXPECT_EQ(coder->Node(c.child1).parent, 256) << c.name;
    }
}

TEST(HuffmanCoderTest, LeafAboveTheLimitIsNeverJoined)
{
    Weights weights = Uniform(1);
    weights[7] = 100001;
    auto coder = Built(weights);
    EXPECT_EQ(coder->Node(7).codeLength, 0);
    EXPECT_EQ(coder->Node(7).parent, -1);
    // The last join found only the tree of the other 255 leaves.
    EXPECT_EQ(coder->Node(510).child1, -1);
    EXPECT_EQ(coder->Node(510).child0, 509);

    // Every other byte still round-trips; its code begins with the lone 0.
    Bytes plain;
    for (int b = 0; b < 256; ++b)
        if (b != 7)
            plain.push_back(static_cast<uint8_t>(b));
    Bytes stream = Encoded(*coder, plain);
    Bytes out(plain.size());
    ASSERT_TRUE(coder->Decode(out, stream));
    EXPECT_EQ(out, plain);
    EXPECT_EQ(CodeBits(*coder, 0).front(), 0);

    // A 1 bit at the root has no child to go to; byte 7 has no code.
    Bytes one(1);
    EXPECT_FALSE(coder->Decode(one, Bytes { 0x01 }));
    Bytes room(8);
    EXPECT_FALSE(coder->Encode(room, Bytes { 7 }));
    EXPECT_FALSE(coder->EncodedBits(Bytes { 1, 7 }));
}

TEST(HuffmanCoderTest, WeightAtTheLimitIsStillJoined)
{
    Weights weights = Uniform(0);
    weights[3] = 100000;
    auto coder = Built(weights);
    EXPECT_GT(coder->Node(3).codeLength, 0);
    EXPECT_EQ(coder->Node(510).weight, 100000);
}

TEST(HuffmanCoderTest, JoinWithoutEligibleNodesFailsTheBuild)
{
    struct Case {
        const char* name;
        Weights weights;
    } cases[] = {
        { "every leaf above the limit", Uniform(100001) },
        { "every pair above the limit", Uniform(50001) },
    };
    for (const Case& c : cases) {
        auto good = Built(Uniform(1));
        EXPECT_FALSE(good->BuildTree(c.weights)) << c.name;
        // The failed build leaves no tree behind, not the one from before.
        Bytes out(1);
        EXPECT_FALSE(good->Decode(out, Bytes(4, 0))) << c.name;
        Bytes room(8);
        EXPECT_FALSE(good->Encode(room, Bytes { 0 })) << c.name;
    }
    // Two leaves above the limit: two lone joins, and the rest still codes.
    Weights twoHeavy = Uniform(2);
    twoHeavy[0] = twoHeavy[255] = 200000;
    auto coder = Built(twoHeavy);
    EXPECT_EQ(coder->Node(509).child1, -1);
    EXPECT_EQ(coder->Node(510).child1, -1);
    EXPECT_EQ(CodeBits(*coder, 100).front(), 0);
}

TEST(HuffmanCoderTest, LeavesBelowAJoinAboveTheLimitGetNoCode)
{
    // The zeros and leaf 2 join first; leaf 1 and that tree make a join of
    // 120000, which nothing joins further; the root then holds leaf 0 alone.
    Weights weights = Uniform(0);
    weights[0] = weights[1] = weights[2] = 60000;
    auto coder = Built(weights);
    EXPECT_EQ(coder->Node(509).weight, 120000);
    EXPECT_EQ(coder->Node(509).parent, -1);
    EXPECT_EQ(coder->Node(510).child0, 0);
    EXPECT_EQ(coder->Node(510).child1, -1);
    EXPECT_EQ(CodeBits(*coder, 0), std::vector<int> { 0 });
    for (int leaf : { 1, 2, 3, 255 })
        EXPECT_EQ(coder->Node(leaf).codeLength, 0) << leaf;

    Bytes out(3);
    ASSERT_TRUE(coder->Decode(out, Bytes { 0x00 }));
    EXPECT_EQ(out, Bytes(3, 0));
    Bytes room(8);
    EXPECT_FALSE(coder->Encode(room, Bytes { 0, 1 }));
}

TEST(HuffmanCoderTest, DecodingWithoutTreeOrBitsFails)
{
    CHuffmanCoder unbuilt;
    Bytes out(1);
    EXPECT_FALSE(unbuilt.Decode(out, Bytes(4, 0)));

    auto coder = Built(Uniform(1));
    Bytes nothing;
    EXPECT_TRUE(coder->Decode(nothing, Bytes {})); // no byte asked, no bit read
    EXPECT_FALSE(coder->Decode(out, Bytes {}));
}

TEST(HuffmanCoderTest, RandomTablesRoundTrip)
{
    std::mt19937 random(7);
    for (int table = 0; table < 60; ++table) {
        // Skewed tables: a few heavy values, many light ones, some zeros,
        // scaled so that the total stays at most the limit.
        Weights weights;
        std::uniform_int_distribution<int> pick(0, 3);
        double total = 0;
        for (double& w : weights) {
            int kind = pick(random);
            w = kind == 0 ? 0 : kind == 1 ? random() % 10 : kind == 2 ? random() % 400 : random() % 4000;
            total += w;
        }
        if (total > 100000) {
            for (double& w : weights)
                w = std::floor(w * 100000 / total);
        }
        auto coder = Built(weights);

        Bytes plain(1 + random() % 3000);
        for (uint8_t& b : plain)
            b = static_cast<uint8_t>(random());
        Bytes stream = Encoded(*coder, plain);
        Bytes out(plain.size());
        ASSERT_TRUE(coder->Decode(out, stream)) << "table " << table;
        ASSERT_EQ(out, plain) << "table " << table;

        // The last byte of the stream holds bits of the last code, so the
        // stream without it runs out.
        Bytes cut(stream.begin(), stream.end() - 1);
        EXPECT_FALSE(coder->Decode(out, cut)) << "table " << table;
        // Encoding needs room for every bit.
        EXPECT_FALSE(coder->Encode(cut, plain)) << "table " << table;
    }
}

} // namespace
