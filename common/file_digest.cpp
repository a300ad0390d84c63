#include "common/file_digest.h"

#include "common/cast128.h"
#include "common/format_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/types.h>
#include <vector>

namespace {

constexpr size_t kBlock = 8;
// Files are read in pieces of this size (a multiple of the block), so that
// a large file needs no buffer of its own size.
constexpr size_t kReadPiece = 1 << 16;

class DigestChain {
public:
    bool Start()
    {
        const auto& key = CurrentFormatKeys().fileDigestKey;
        return m_cipher.SetKey(key.data(), key.data(), 0) == 1;
    }

    // length is a multiple of the block.
    void Feed(const uint8_t* data, size_t length)
    {
        for (size_t at = 0; at < length; at += kBlock) {
            uint8_t block[kBlock];
            for (size_t i = 0; i < kBlock; ++i)
                block[i] = data[at + i] ^ m_chain[i];
            m_cipher.EncryptBytes(m_chain, block);
        }
    }

    void Finish(uint8_t digest[8]) { std::memcpy(digest, m_chain, kBlock); }

private:
    CCast128 m_cipher;
    uint8_t m_chain[kBlock] = {};
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The digest of a whole file; false when it is missing, empty or cannot be
// read as long as it was when opened.
bool DigestOfFile(const char* path, uint8_t digest[8])
{
    if (!path)
        return false;
    File file(std::fopen(path, "rb"));
    if (!file || fseeko(file.get(), 0, SEEK_END) != 0)
        return false;
    off_t end = ftello(file.get());
    if (end <= 0 || fseeko(file.get(), 0, SEEK_SET) != 0)
        return false;
    uint64_t size = static_cast<uint64_t>(end);

    DigestChain chain;
    if (!chain.Start())
        return false;
    std::vector<uint8_t> piece(kReadPiece);
    for (uint64_t done = 0; done < size;) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(kReadPiece, size - done));
        if (std::fread(piece.data(), 1, want, file.get()) != want)
            return false;
        done += want;
        // The last block is padded with zero bytes.
        size_t padded = (want + kBlock - 1) / kBlock * kBlock;
        std::fill(piece.begin() + want, piece.begin() + padded, 0);
        chain.Feed(piece.data(), padded);
    }
    chain.Finish(digest);
    return true;
}

} // namespace

int ComputeFileDigest(const uint8_t* data, size_t length, uint8_t digest[8])
{
    if (length % kBlock != 0)
        return 0;
    DigestChain chain;
    if (!chain.Start())
        return 0;
    chain.Feed(data, length);
    chain.Finish(digest);
    return 1;
}

int WriteFileDigest(const char* sourcePath, const char* digestPath)
{
    uint8_t digest[kBlock];
    if (!digestPath || !DigestOfFile(sourcePath, digest))
        return 0;
    std::FILE* out = std::fopen(digestPath, "wb");
    if (!out)
        return 0;
    bool written = std::fwrite(digest, 1, kBlock, out) == kBlock;
    return std::fclose(out) == 0 && written ? 1 : 0;
}

int VerifyFileDigest(const char* sourcePath, const char* digestPath)
{
    if (!digestPath)
        return 0;
    uint8_t stored[kBlock];
    {
        File in(std::fopen(digestPath, "rb"));
        if (!in || std::fread(stored, 1, kBlock, in.get()) != kBlock)
            return 0;
    }
    uint8_t digest[kBlock];
    if (!DigestOfFile(sourcePath, digest))
        return 0;
    return std::memcmp(stored, digest, kBlock) == 0 ? 1 : 0;
}
