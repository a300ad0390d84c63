#include "common/group4_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// A binary code tree walked one bit at a time. Node 0 is the root; a node
// whose two children are kNone is a leaf carrying `value`. A missing child
// means that no code starts with the bits read so far.
constexpr int16_t kNone = -1;

struct CodeNode {
    int16_t child[2] = { kNone, kNone };
    int16_t value = kNone;
};

struct Code {
    std::string_view bits;
    int16_t value;
};

template <size_t N>
struct CodeTree {
    std::array<CodeNode, N> nodes {};
    size_t used = 1;
};

template <size_t N, size_t M>
constexpr CodeTree<N> BuildTree(const std::array<Code, M>& codes)
{
    CodeTree<N> tree;
    for (const Code& code : codes) {
        size_t node = 0;
        for (char c : code.bits) {
            int bit = c == '1' ? 1 : 0;
            if (tree.nodes[node].child[bit] == kNone) {
                if (tree.used >= N)
                    throw "code tree too small"; // fails the constant evaluation
                tree.nodes[node].child[bit] = static_cast<int16_t>(tree.used++);
            }
            node = static_cast<size_t>(tree.nodes[node].child[bit]);
        }
        if (tree.nodes[node].value != kNone || tree.nodes[node].child[0] != kNone || tree.nodes[node].child[1] != kNone)
            throw "codes are not prefix-free";
        tree.nodes[node].value = code.value;
    }
    return tree;
}

enum Mode : int16_t {
    kModeZeros,     // "0000000": three bits follow and are skipped
    kModeExtension, // "0000001": three bits follow and are skipped
    kModePass,
    kModeHorizontal,
    kModeVertical0, // kModeVertical0 + 3 + offset for offsets -3 ... +3
};

constexpr int16_t Vertical(int offset)
{
    return static_cast<int16_t>(kModeVertical0 + 3 + offset);
}

constexpr std::array<Code, 11> kModeCodes { {
    { "0000000", kModeZeros },
    { "0000001", kModeExtension },
    { "0000010", Vertical(-3) },
    { "0000011", Vertical(3) },
    { "000010", Vertical(-2) },
    { "000011", Vertical(2) },
    { "0001", kModePass },
    { "001", kModeHorizontal },
    { "010", Vertical(-1) },
    { "011", Vertical(1) },
    { "1", Vertical(0) },
} };

// Run lengths of ITU-T T.4: 64 terminating codes (0-63), 27 make-up codes
// (64-1728) and the 13 extended make-up codes (1792-2560) shared by both colours.
#define EXTENDED_MAKEUP                                                                        \
    { "00000001000", 1792 }, { "00000001100", 1856 }, { "00000001101", 1920 },                \
        { "000000010010", 1984 }, { "000000010011", 2048 }, { "000000010100", 2112 },         \
        { "000000010101", 2176 }, { "000000010110", 2240 }, { "000000010111", 2304 },         \
        { "000000011100", 2368 }, { "000000011101", 2432 }, { "000000011110", 2496 },         \
    {                                                                                          \
        "000000011111", 2560                                                                   \
    }

constexpr std::array<Code, 104> kWhiteCodes { {
    { "00110101", 0 }, { "000111", 1 }, { "0111", 2 }, { "1000", 3 },
    { "1011", 4 }, { "1100", 5 }, { "1110", 6 }, { "1111", 7 },
    { "10011", 8 }, { "10100", 9 }, { "00111", 10 }, { "01000", 11 },
    { "001000", 12 }, { "000011", 13 }, { "110100", 14 }, { "110101", 15 },
    { "101010", 16 }, { "101011", 17 }, { "0100111", 18 }, { "0001100", 19 },
    { "0001000", 20 }, { "0010111", 21 }, { "0000011", 22 }, { "0000100", 23 },
    { "0101000", 24 }, { "0101011", 25 }, { "0010011", 26 }, { "0100100", 27 },
    { "0011000", 28 }, { "00000010", 29 }, { "00000011", 30 }, { "00011010", 31 },
    { "00011011", 32 }, { "00010010", 33 }, { "00010011", 34 }, { "00010100", 35 },
    { "00010101", 36 }, { "00010110", 37 }, { "00010111", 38 }, { "00101000", 39 },
    { "00101001", 40 }, { "00101010", 41 }, { "00101011", 42 }, { "00101100", 43 },
    { "00101101", 44 }, { "00000100", 45 }, { "00000101", 46 }, { "00001010", 47 },
    { "00001011", 48 }, { "01010010", 49 }, { "01010011", 50 }, { "01010100", 51 },
    { "01010101", 52 }, { "00100100", 53 }, { "00100101", 54 }, { "01011000", 55 },
    { "01011001", 56 }, { "01011010", 57 }, { "01011011", 58 }, { "01001010", 59 },
    { "01001011", 60 }, { "00110010", 61 }, { "00110011", 62 }, { "00110100", 63 },
    { "11011", 64 }, { "10010", 128 }, { "010111", 192 }, { "0110111", 256 },
    { "00110110", 320 }, { "00110111", 384 }, { "01100100", 448 }, { "01100101", 512 },
    { "01101000", 576 }, { "01100111", 640 }, { "011001100", 704 }, { "011001101", 768 },
    { "011010010", 832 }, { "011010011", 896 }, { "011010100", 960 }, { "011010101", 1024 },
    { "011010110", 1088 }, { "011010111", 1152 }, { "011011000", 1216 }, { "011011001", 1280 },
    { "011011010", 1344 }, { "011011011", 1408 }, { "010011000", 1472 }, { "010011001", 1536 },
    { "010011010", 1600 }, { "011000", 1664 }, { "010011011", 1728 },
    EXTENDED_MAKEUP,
} };

constexpr std::array<Code, 104> kBlackCodes { {
    { "0000110111", 0 }, { "010", 1 }, { "11", 2 }, { "10", 3 },
    { "011", 4 }, { "0011", 5 }, { "0010", 6 }, { "00011", 7 },
    { "000101", 8 }, { "000100", 9 }, { "0000100", 10 }, { "0000101", 11 },
    { "0000111", 12 }, { "00000100", 13 }, { "00000111", 14 }, { "000011000", 15 },
    { "0000010111", 16 }, { "0000011000", 17 }, { "0000001000", 18 }, { "00001100111", 19 },
    { "00001101000", 20 }, { "00001101100", 21 }, { "00000110111", 22 }, { "00000101000", 23 },
    { "00000010111", 24 }, { "00000011000", 25 }, { "000011001010", 26 }, { "000011001011", 27 },
    { "000011001100", 28 }, { "000011001101", 29 }, { "000001101000", 30 }, { "000001101001", 31 },
    { "000001101010", 32 }, { "000001101011", 33 }, { "000011010010", 34 }, { "000011010011", 35 },
    { "000011010100", 36 }, { "000011010101", 37 }, { "000011010110", 38 }, { "000011010111", 39 },
    { "000001101100", 40 }, { "000001101101", 41 }, { "000011011010", 42 }, { "000011011011", 43 },
    { "000001010100", 44 }, { "000001010101", 45 }, { "000001010110", 46 }, { "000001010111", 47 },
    { "000001100100", 48 }, { "000001100101", 49 }, { "000001010010", 50 }, { "000001010011", 51 },
    { "000000100100", 52 }, { "000000110111", 53 }, { "000000111000", 54 }, { "000000100111", 55 },
    { "000000101000", 56 }, { "000001011000", 57 }, { "000001011001", 58 }, { "000000101011", 59 },
    { "000000101100", 60 }, { "000001011010", 61 }, { "000001100110", 62 }, { "000001100111", 63 },
    { "0000001111", 64 }, { "000011001000", 128 }, { "000011001001", 192 }, { "000001011011", 256 },
    { "000000110011", 320 }, { "000000110100", 384 }, { "000000110101", 448 }, { "0000001101100", 512 },
    { "0000001101101", 576 }, { "0000001001010", 640 }, { "0000001001011", 704 }, { "0000001001100", 768 },
    { "0000001001101", 832 }, { "0000001110010", 896 }, { "0000001110011", 960 }, { "0000001110100", 1024 },
    { "0000001110101", 1088 }, { "0000001110110", 1152 }, { "0000001110111", 1216 }, { "0000001010010", 1280 },
    { "0000001010011", 1344 }, { "0000001010100", 1408 }, { "0000001010101", 1472 }, { "0000001011010", 1536 },
    { "0000001011011", 1600 }, { "0000001100100", 1664 }, { "0000001100101", 1728 },
    EXTENDED_MAKEUP,
} };

#undef EXTENDED_MAKEUP

// Room for every node; the run trees are not full (some bit sequences are
// no code), so they need more inner nodes than leaves minus one.
constexpr CodeTree<32> kModeTree = BuildTree<32>(kModeCodes);
constexpr CodeTree<256> kWhiteTree = BuildTree<256>(kWhiteCodes);
constexpr CodeTree<256> kBlackTree = BuildTree<256>(kBlackCodes);

// Reads the strip's bits in the order of its fill order; past the last byte
// every read fails.
template <bool LsbFirst>
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_end(size * 8)
    {
    }

    // 0 or 1, or -1 when the bits have run out.
    int Next()
    {
        if (m_pos >= m_end)
            return -1;
        uint8_t byte = m_data[m_pos >> 3];
        int shift = LsbFirst ? static_cast<int>(m_pos & 7) : 7 - static_cast<int>(m_pos & 7);
        ++m_pos;
        return (byte >> shift) & 1;
    }

    bool Skip(size_t bits)
    {
        if (m_end - m_pos < bits)
            return false;
        m_pos += bits;
        return true;
    }

    // The value at the leaf that the next bits lead to, or -1 for an
    // unknown code or missing bits.
    template <size_t N>
    int Walk(const CodeTree<N>& tree)
    {
        int node = 0;
        for (;;) {
            const CodeNode& current = tree.nodes[static_cast<size_t>(node)];
            if (current.value != kNone)
                return current.value;
            int bit = Next();
            if (bit < 0)
                return -1;
            node = current.child[bit];
            if (node == kNone)
                return -1;
        }
    }

private:
    const uint8_t* m_data;
    size_t m_pos = 0;
    size_t m_end;
};

// Sets the bits of pixels [from, to) of the row to 1.
void FillWhite(uint8_t* row, int from, int to)
{
    if (from >= to)
        return;
    int first = from >> 3;
    int last = (to - 1) >> 3;
    uint8_t head = static_cast<uint8_t>(0xFF >> (from & 7));
    uint8_t tail = static_cast<uint8_t>(0xFF << (7 - ((to - 1) & 7)));
    if (first == last) {
        row[first] |= head & tail;
        return;
    }
    row[first] |= head;
    std::memset(row + first + 1, 0xFF, static_cast<size_t>(last - first - 1));
    row[last] |= tail;
}

// The changing elements of one row (positions where the colour changes,
// the first one to black), followed by sentinels at the width so that the
// search for b1 and b2 always ends inside the list. A row of `width` pixels
// has at most width + 1 distinct changes (0 ... width); an encoder may add a
// zero-length run at either end of the row.
class ChangeList {
public:
    explicit ChangeList(int width)
        : m_width(width)
        , m_capacity(static_cast<size_t>(width) + 3)
        , m_positions(m_capacity + kSentinels)
    {
        Clear();
    }

    void Clear()
    {
        m_count = 0;
        Seal();
    }

    bool Add(int position)
    {
        if (m_count >= m_capacity)
            return false;
        m_positions[m_count++] = position;
        return true;
    }

    void Seal()
    {
        for (size_t i = 0; i < kSentinels; ++i)
            m_positions[m_count + i] = m_width;
    }

    int operator[](size_t i) const { return m_positions[i]; }
    void Swap(ChangeList& other)
    {
        m_positions.swap(other.m_positions);
        std::swap(m_count, other.m_count);
    }

private:
    static constexpr size_t kSentinels = 3;
    int m_width;
    size_t m_capacity;
    size_t m_count = 0;
    std::vector<int> m_positions;
};

// Decodes one run length of the given colour: make-up codes up to and
// including a terminating code. -1 for an unknown code or a run longer than
// `limit`.
template <bool LsbFirst>
int ReadRun(BitReader<LsbFirst>& bits, bool black, int limit)
{
    int total = 0;
    for (;;) {
        int length = black ? bits.Walk(kBlackTree) : bits.Walk(kWhiteTree);
        if (length < 0)
            return -1;
        total += length;
        if (total > limit)
            return -1;
        if (length < 64)
            return total;
    }
}

template <bool LsbFirst>
int DecodeRows(const Group4Strip& strip, int width, int rows, uint8_t* out, size_t stride)
{
    BitReader<LsbFirst> bits(strip.data, strip.size);
    const size_t rowBytes = (static_cast<size_t>(width) + 7) / 8;
    std::vector<uint8_t> line(rowBytes);
    ChangeList reference(width);
    ChangeList current(width);

    for (int y = 0; y < rows; ++y) {
        std::fill(line.begin(), line.end(), uint8_t { 0 });
        current.Clear();
        // a0 starts on an imaginary white pixel before the first one.
        int a0 = -1;
        bool black = false;
        // Index of the first reference change to the right of a0; it only
        // moves forward within a row.
        size_t hint = 0;
        while (a0 < width) {
            int mode = bits.Walk(kModeTree);
            if (mode < 0)
                return y;
            if (mode == kModeZeros || mode == kModeExtension) {
                if (!bits.Skip(3))
                    return y;
                continue;
            }
            while (reference[hint] <= a0)
                ++hint;
            // b1: the first change to the right of a0 whose colour is the
            // opposite of the current one; changes to black stand at even
            // indices. b2: the change after it.
            size_t i = hint + ((hint & 1) != static_cast<size_t>(black) ? 1 : 0);
            int b1 = reference[i];
            int b2 = reference[i + 1];
            int start = a0 < 0 ? 0 : a0;
            if (mode == kModePass) {
                if (!black)
                    FillWhite(line.data(), start, b2);
                a0 = b2;
            } else if (mode == kModeHorizontal) {
                int first = ReadRun(bits, black, width - start);
                if (first < 0)
                    return y;
                int a1 = start + first;
                int second = ReadRun(bits, !black, width - a1);
                if (second < 0)
                    return y;
                int a2 = a1 + second;
                FillWhite(line.data(), black ? a1 : start, black ? a2 : a1);
                if (!current.Add(a1) || !current.Add(a2))
                    return y;
                a0 = a2;
            } else {
                int a1 = b1 + (mode - Vertical(0));
                if (a1 < start || a1 > width)
                    return y;
                if (!black)
                    FillWhite(line.data(), start, a1);
                if (!current.Add(a1))
                    return y;
                a0 = a1;
                black = !black;
            }
        }
        std::memcpy(out + static_cast<size_t>(y) * stride, line.data(), rowBytes);
        current.Seal();
        reference.Swap(current);
    }
    return rows;
}

} // namespace

int DecodeGroup4Strip(const Group4Strip& strip, int width, int rows, uint8_t* out, size_t stride)
{
    if (width <= 0 || rows <= 0 || !strip.data)
        return 0;
    return strip.lsbFirst ? DecodeRows<true>(strip, width, rows, out, stride)
                          : DecodeRows<false>(strip, width, rows, out, stride);
}
