// A 64-bit block cipher keyed once after construction. A block is two 32-bit
// words; where blocks are bytes (files, packets, protocol fields) each word
// is stored little-endian, word 0 first.
#pragma once

#include <cstdint>
#include <memory>

class CBlockCipher {
public:
    CBlockCipher() = default;
    virtual ~CBlockCipher();

    CBlockCipher(const CBlockCipher&) = delete;
    CBlockCipher& operator=(const CBlockCipher&) = delete;

    // Allocates the key work buffer (GetKeySize bytes) and the key copy
    // (GetKeyCopySize bytes) and copies the key into both; 1 on success, 0
    // with both buffers released when an allocation fails. Derived ciphers
    // then run their key schedule. The two extra arguments are unused
    // (callers pass the key again and 0).
    virtual int SetKey(const uint8_t* key, const void* extra1, int extra2);
    virtual int GetBlockSize() const { return 8; }
    virtual int GetKeySize() const = 0;
    virtual int GetKeyCopySize() const = 0;
    // One block each. Both input words are read before output is written,
    // so output and input may be the same block. They need a successful
    // SetKey and check nothing.
    virtual void EncryptBlock(uint32_t* output, const uint32_t* input) = 0;
    virtual void DecryptBlock(uint32_t* output, const uint32_t* input) = 0;
    // Releases both key buffers; safe to call twice.
    virtual void FreeKeyBuffers() = 0;

    // The same on 8-byte blocks, each word little-endian.
    void EncryptBytes(uint8_t* output, const uint8_t* input);
    void DecryptBytes(uint8_t* output, const uint8_t* input);

    // The key as given to SetKey, or null before it.
    const uint8_t* GetKeyCopy() const { return m_keyCopy.get(); }

protected:
    std::unique_ptr<uint8_t[]> m_keyWork;
    std::unique_ptr<uint8_t[]> m_keyCopy;
};
