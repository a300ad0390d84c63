// The MD5 message digest of RFC 1321: initialise, update, finalise and the
// block transform, plus a one-shot digest. The logon of the search-server
// protocol digests the server's challenge and the password with it.
#pragma once

#include <cstdint>

struct Md5Context {
    uint32_t state[4];  // chaining words A, B, C, D
    uint32_t count[2];  // message length in bits, low word first
    uint8_t buffer[64]; // the part of the message that does not yet fill a block
};

void Md5Init(Md5Context& context);
void Md5Update(Md5Context& context, const uint8_t* data, uint32_t length);
// Pads, writes the digest (the chaining words little-endian) and then
// overwrites the whole context with zero bytes.
void Md5Final(uint8_t digest[16], Md5Context& context);
// One 64-byte block into the chaining words; block words are little-endian.
void Md5Transform(uint32_t state[4], const uint8_t block[64]);
void Md5Digest(const uint8_t* data, uint32_t length, uint8_t digest[16]);
