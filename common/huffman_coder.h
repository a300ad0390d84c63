// The Huffman coder of page text: a tree over the 256 byte values built from
// a table of 256 weights, a decoder that walks it bit by bit, and the
// matching encoder. The bit stream is read and written least significant bit
// of each byte first; a code is stored root first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct HuffmanNode {
    bool inUse = false;
    bool live = false; // not yet joined under a parent
    double weight = 0;
    int parent = -1;
    int child0 = -1;
    int child1 = -1; // -1 in a join that found only one eligible node
    // Code bits root first: bit k lies in byte k / 8 under the mask 1 << (k % 8).
    std::array<uint8_t, 80> code {};
    int codeLength = 0; // 0 for a leaf that was never joined
};

class CHuffmanCoder {
public:
    // Nodes 0..255 are the leaves (index = byte value), 256..510 the joins,
    // 510 the root; 511 stays unused.
    static constexpr int kNodes = 512;
    static constexpr int kRoot = 510;
    // Nodes heavier than this are never joined.
    static constexpr double kWeightLimit = 100000;

    // Builds the tree from the weights of the byte values 0..255. Each join
    // takes the two lightest live nodes not above kWeightLimit (the later
    // index on ties, the lightest as child 0). A join that finds only one
    // such node takes it alone as child 0; a join that finds none fails the
    // build, and the coder then decodes and encodes nothing. Leaves that the
    // root does not reach (above the limit, or below a join above it) get no
    // code. Weights whose total is at most kWeightLimit reach none of these
    // cases.
    bool BuildTree(const std::array<double, 256>& weights);

    // Decodes exactly destination.size() bytes from the bit stream `source`.
    // Fails when the stream runs out, when a 1 bit leads to a missing
    // child, or when no tree is built; the destination is then partly
    // written. Producing 0 bytes reads no bits.
    bool Decode(std::span<uint8_t> destination, std::span<const uint8_t> source) const;

    // Appends the code of every source byte to `destination` from bit 0 on
    // and returns the number of bits written. Fails when the destination is
    // too small, when a byte has no code (a leaf that was never joined) or
    // when no tree is built. Bits past the last code are left as they were.
    std::optional<size_t> Encode(std::span<uint8_t> destination, std::span<const uint8_t> source) const;

    // Number of bits that Encode writes for `source`, or nothing when a byte
    // has no code.
    std::optional<size_t> EncodedBits(std::span<const uint8_t> source) const;

    const HuffmanNode& Node(int index) const { return m_nodes[index]; }
    int Root() const { return m_root; }

private:
    void AssignCodes();

    std::array<HuffmanNode, kNodes> m_nodes {};
    int m_root = -1; // -1 until a build succeeds
};
