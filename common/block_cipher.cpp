/*
 * Carries what the derived ciphers share: the two key buffers and the byte form of a block, which
 * is loaded into two words, passed to the derived cipher's word routine and stored back.
 */
#include "common/block_cipher.h"
#include "common/little_endian.h"

#include <cstring>
#include <new>

namespace {

void LoadBlock(uint32_t* words, const uint8_t* bytes)
{
    words[0] = LoadLe32(bytes);
    words[1] = LoadLe32(bytes + 4);
}

void StoreBlock(uint8_t* bytes, const uint32_t* words)
{
    StoreLe32(bytes, words[0]);
    StoreLe32(bytes + 4, words[1]);
}

} // namespace

CBlockCipher::~CBlockCipher() = default;

int CBlockCipher::SetKey(const uint8_t* key, const void* extra1, int extra2)
{
    (void)extra1;
    (void)extra2;
    // The key must have as many readable bytes as the larger of the two sizes. Keying again
    // replaces the old buffers, and a failure leaves none.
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
    // Working in place is allowed because a block routine reads both words before writing.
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
