// CAST-128 with a 128-bit key and 16 rounds, as published in RFC 2144, with
// one difference that every format enciphered with it depends on: the bytes
// of each 32-bit word of key, input and output are taken little-endian. It
// equals the published cipher applied with the bytes reversed inside every
// 4-byte group. A block is (L0, R0) in, (R16, L16) out.
#pragma once

#include "common/block_cipher.h"

#include <cstdint>

class CCast128 : public CBlockCipher {
public:
    CCast128() = default;
    ~CCast128() override;

    // Keys with the first 16 bytes at key; 1, or 0 when memory runs out.
    int SetKey(const uint8_t* key, const void* extra1, int extra2) override;
    int GetKeySize() const override { return 16; }
    int GetKeyCopySize() const override { return 16; }
    void EncryptBlock(uint32_t* output, const uint32_t* input) override;
    void DecryptBlock(uint32_t* output, const uint32_t* input) override;
    void FreeKeyBuffers() override;

private:
    uint32_t m_Km[16] = {}; // masking subkeys
    uint32_t m_Kr[16] = {}; // rotation subkeys; only the low 5 bits are used
};
