// Turns the enciphered page-text record that the search server sends into
// the plain page-text record: IDEA decryption under the page-text schedule
// of the format keys, then Huffman decoding with the weights that the
// frequency table holds for the page's block of pages.
//
// Enciphered record: u32 little-endian decoded length L, 8 bytes the decoder
// does not read, then the enciphered bit stream. Frequency table: 512-byte
// blocks of 256 int16 little-endian weights; block k serves the pages
// k x 4000 .. k x 4000 + 3999.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

inline constexpr size_t kEncipheredHeaderBytes = 12;
inline constexpr uint32_t kPagesPerFrequencyBlock = 4000;
inline constexpr size_t kFrequencyBlockBytes = 512;

// The largest decoded length accepted. A page holds at most 50 x 100
// characters (10 KB of text with its runs) and up to 100 glyph pictures of a
// few KB; 4 MiB is far above any real page, yet a crafted length cannot make
// a decode allocate gigabytes.
inline constexpr uint32_t kMaxPageTextBytes = 4u << 20;

class CRecordDecipher {
public:
    // The frequency table, usually the installation folder's "data\qvro.frq".
    void SetFilePath(std::filesystem::path path) { m_path = std::move(path); }
    const std::filesystem::path& FilePath() const { return m_path; }

    // Deciphers `record` in place (afterwards it holds the deciphered stream,
    // also when a later step fails) and decodes the plain record of page
    // `pageNumber`. Nothing when the record is shorter than its header, when
    // its length is above kMaxPageTextBytes or above what the stream can
    // hold (at least one bit per byte), when the page's weights cannot be
    // read or build no tree, or when the stream runs out; a record refused
    // for its size or length is left unchanged.
    std::optional<std::vector<uint8_t>> Decode(uint32_t pageNumber, std::span<uint8_t> record) const;

    // The 256 weights of block `block` of the frequency table. Fails for an
    // empty path, a file that cannot be opened or one that ends before the
    // whole block.
    bool ReadWeights(uint32_t block, std::array<double, 256>& weights) const;

private:
    std::filesystem::path m_path;
};
