/*
 * Turns 256 byte weights into a binary tree and uses it in both directions. Building joins nodes
 * bottom-up through the array, then climbs from each leaf to record its code. Decoding walks the
 * child links down from the root, while encoding only copies the recorded codes. Everything hinges
 * on the root index, which stays -1 until all joins succeed, so a build must come before any
 * coding.
 */
#include "common/huffman_coder.h"

bool CHuffmanCoder::BuildTree(const std::array<double, 256>& weights)
{
    m_root = -1;
    // Clears the code bytes too: AssignCodes only sets bits, so ones from an earlier build would
    // otherwise remain.
    m_nodes.fill(HuffmanNode {});
    for (int leaf = 0; leaf < 256; ++leaf) {
        m_nodes[leaf].inUse = true;
        m_nodes[leaf].live = true;
        m_nodes[leaf].weight = weights[leaf];
    }

    // A join of two nodes lowers the live count by one, so 255 joins take 256 eligible leaves down
    // to the root.
    for (int i = 256; i <= kRoot; ++i) {
        double lightest = kWeightLimit, second = kWeightLimit;
        int light = -1, other = -1;
        for (int j = 0; j < i; ++j) {
            const HuffmanNode& node = m_nodes[j];
            // `second` starts at the limit, so this also skips nodes above it; the negated test
            // skips a NaN weight as well.
            if (!node.live || !(node.weight <= second))
                continue;
            if (node.weight <= lightest) {
                other = light;
                second = lightest;
                light = j;
                lightest = node.weight;
            } else {
                other = j;
                second = node.weight;
            }
        }
        if (light < 0)
            return false;

        HuffmanNode& join = m_nodes[i];
        join.inUse = true;
        join.live = true;
        join.child0 = light;
        join.child1 = other;
        // A lone child carries its own weight up; `second` is then still
        // the starting limit, not a node's weight.
        join.weight = other >= 0 ? lightest + second : lightest;
        m_nodes[light].parent = i;
        m_nodes[light].live = false;
        if (other >= 0) {
            m_nodes[other].parent = i;
            m_nodes[other].live = false;
        }
    }
    // Must precede AssignCodes, which compares the top of each climb with it.
    m_root = kRoot;
    AssignCodes();
    return true;
}

void CHuffmanCoder::AssignCodes()
{
    for (int leaf = 0; leaf < 256; ++leaf) {
        HuffmanNode& node = m_nodes[leaf];
        int length = 0;
        int top = leaf;
        for (; m_nodes[top].parent >= 0; top = m_nodes[top].parent)
            ++length;
        // A join heavier than the limit is never joined further: the leaves
        // below it cannot be reached from the root and get no code.
        if (top != m_root)
            length = 0;
        // Children have lower indices than their parents, so a path has at
        // most 255 edges and always fits the 640 code bits.
        node.codeLength = length;
        // The climb meets the last code bit first, so k counts down. With equal weights leaf 0
        // gets 0,1,0,1,0,1,0,1, stored as 0xAA.
        int k = length;
        for (int n = leaf; k > 0; n = m_nodes[n].parent) {
            --k;
            if (m_nodes[m_nodes[n].parent].child0 != n)
                node.code[k / 8] |= static_cast<uint8_t>(1 << (k % 8));
        }
    }
}

bool CHuffmanCoder::Decode(std::span<uint8_t> destination, std::span<const uint8_t> source) const
{
    if (m_root < 0)
        return false;
    const size_t totalBits = source.size() * 8;
    size_t p = 0;
    for (uint8_t& out : destination) {
        int n = m_root;
        while (n > 255) {
            if (p >= totalBits)
                return false;
            bool one = source[p / 8] & (1 << (p % 8));
            ++p;
            n = one ? m_nodes[n].child1 : m_nodes[n].child0;
            // Without this check -1 would end the loop and be written as byte 255.
            if (n < 0)
                return false;
        }
        out = static_cast<uint8_t>(n);
    }
    return true;
}

std::optional<size_t> CHuffmanCoder::EncodedBits(std::span<const uint8_t> source) const
{
    if (m_root < 0)
        return std::nullopt;
    size_t bits = 0;
    for (uint8_t b : source) {
        if (m_nodes[b].codeLength == 0)
            return std::nullopt;
        bits += m_nodes[b].codeLength;
    }
    return bits;
}

std::optional<size_t> CHuffmanCoder::Encode(std::span<uint8_t> destination, std::span<const uint8_t> source) const
{
    std::optional<size_t> bits = EncodedBits(source);
    // Checked before the first write, so a failed call leaves the destination untouched.
    if (!bits || *bits > destination.size() * 8)
        return std::nullopt;
    size_t p = 0;
    for (uint8_t b : source) {
        const HuffmanNode& leaf = m_nodes[b];
        // k counts within the code and p across the stream, so codes may straddle bytes. Zeros are
        // written explicitly, so the destination needs no clearing.
        for (int k = 0; k < leaf.codeLength; ++k, ++p) {
            uint8_t mask = static_cast<uint8_t>(1 << (p % 8));
            if (leaf.code[k / 8] & (1 << (k % 8)))
                destination[p / 8] |= mask;
            else
                destination[p / 8] &= static_cast<uint8_t>(~mask);
        }
    }
    return p;
}
