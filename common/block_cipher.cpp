#include "common/block_cipher.h"

#include <cstring>
#include <new>

namespace {

void LoadBlock(uint32_t* words, const uint8_t* bytes)
{
    for (int w = 0; w < 2; ++w) {
        const uint8_t* b = bytes + 4 * w;
        words[w] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16
            | static_cast<uint32_t>(b[3]) << 24;
    }
}

void StoreBlock(uint8_t* bytes, const uint32_t* words)
{
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < 4; ++i)
            bytes[4 * w + i] = static_cast<uint8_t>(words[w] >> (8 * i));
    }
}

} // namespace

CBlockCipher::~CBlockCipher() = default;

int CBlockCipher::SetKey(const uint8_t* key, const void* extra1, int extra2)
{
    (void)extra1;
    (void)extra2;
    m_keyWork.reset(new (std::nothrow) uint8_t[GetKeySize()]);
    m_keyCopy.reset(new (std::nothrow) uint8_t[GetKeyCopySize()]);
    if (!m_keyWork || !m_keyCopy) {
        m_keyWork.reset();
        m_keyCopy.reset();
        return 0;
    }
    std::memcpy(m_keyWork.get(), key, GetKeySize());
    std::memcpy(m_keyCopy.get(), key, GetKeyCopySize());
    return 1;
}

void CBlockCipher::EncryptBytes(uint8_t* output, const uint8_t* input)
{
    uint32_t words[2];
    LoadBlock(words, input);
    EncryptBlock(words, words);
    StoreBlock(output, words);
}

void CBlockCipher::DecryptBytes(uint8_t* output, const uint8_t* input)
{
    uint32_t words[2];
    LoadBlock(words, input);
    DecryptBlock(words, words);
    StoreBlock(output, words);
}
