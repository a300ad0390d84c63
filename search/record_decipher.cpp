/*
 * Decodes page-text records: the length in the header is checked first, then the stream is
 * deciphered in the caller's buffer, and last the page's weights are read and the Huffman stream
 * expanded. The decryption schedule is cached for the whole process, while the weights are read
 * from the file on each decode, so a replaced table takes effect at once.
 */
#include "search/record_decipher.h"

#include "common/format_keys.h"
#include "common/huffman_coder.h"
#include "common/idea_cipher.h"

#include <fstream>
#include <mutex>

namespace {

// The decryption schedule of the page-text schedule in force. It is derived
// on first use and again whenever an override file has put another schedule
// in force since, so a decode never runs under a stale schedule.
IdeaSchedule PageTextDecryptionSchedule()
{
    struct Derived {
        IdeaSchedule encryption;
        IdeaSchedule decryption;
    };
    static std::mutex mutex;
    static std::optional<Derived> derived;

    // Held over the comparison, the derivation and the copy into the return value, so no caller
    // keeps a reference into the cache while another thread replaces it.
    std::lock_guard lock(mutex);
    const IdeaSchedule& encryption = CurrentFormatKeys().pageTextSchedule;
    if (!derived || derived->encryption != encryption)
        derived = Derived { encryption, CIdeaCipher::InvertSchedule(encryption) };
    return derived->decryption;
}

} // namespace

bool CRecordDecipher::ReadWeights(uint32_t block, std::array<double, 256>& weights) const
{
    if (m_path.empty())
        return false;
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return false;
    // Multiplied in 64 bits: the highest block, 0xFFFFFF, starts at byte 8589934080, which 32 bits
    // cannot hold.
    uint64_t offset = uint64_t { block & 0xFFFFFF } * kFrequencyBlockBytes;
    std::array<char, kFrequencyBlockBytes> bytes;
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(bytes.data(), bytes.size()))
        return false;
    for (size_t i = 0; i < weights.size(); ++i) {
        auto low = static_cast<uint8_t>(bytes[2 * i]);
        auto high = static_cast<uint8_t>(bytes[2 * i + 1]);
        // The cast restores the sign: bytes 00 80 give -32768.
        weights[i] = static_cast<int16_t>(low | high << 8);
    }
    return true;
}

std::optional<std::vector<uint8_t>> CRecordDecipher::Decode(uint32_t pageNumber, std::span<uint8_t> record) const
{
    if (record.size() < kEncipheredHeaderBytes)
        return std::nullopt;
    uint32_t length = static_cast<uint32_t>(record[0]) | static_cast<uint32_t>(record[1]) << 8
        | static_cast<uint32_t>(record[2]) << 16 | static_cast<uint32_t>(record[3]) << 24;
    std::span<uint8_t> stream = record.subspan(kEncipheredHeaderBytes);
    // Every code is at least one bit long.
    if (length > kMaxPageTextBytes || length > uint64_t { stream.size() } * 8)
        return std::nullopt;

    CIdeaCipher cipher;
    cipher.SetSubkeys(PageTextDecryptionSchedule());
    // Input and output are the same buffer, so a record passed to Decode a second time would be
    // deciphered twice.
    cipher.Process(stream.data(), stream.data(), stream.size());

    std::array<double, 256> weights;
    if (!ReadWeights(pageNumber / kPagesPerFrequencyBlock, weights))
        return std::nullopt;
    CHuffmanCoder coder;
    if (!coder.BuildTree(weights))
        return std::nullopt;
    std::vector<uint8_t> plain(length);
    if (!coder.Decode(plain, stream))
        return std::nullopt;
    return plain;
}
