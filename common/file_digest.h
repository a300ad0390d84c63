// An 8-byte digest of a whole file (a CBC-MAC under CAST-128 with the file
// digest key of the format keys), written into a second file and checked
// against it: a library facility for telling that a data file is untouched.
// Paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>

// Digest of a buffer whose length is a multiple of 8: each 8-byte block is
// XORed with the previous cipher output (zeros at first) and enciphered; the
// last output is the digest. 1, or 0 when the length is not a multiple of 8
// or the cipher cannot be keyed.
int ComputeFileDigest(const uint8_t* data, size_t length, uint8_t digest[8]);

// Writes the digest of the source file (padded with zero bytes to a
// multiple of 8) as the 8 bytes of the digest file. 1 when written; 0 when
// the source is missing, empty or cannot be read whole, or the digest file
// cannot be written.
int WriteFileDigest(const char* sourcePath, const char* digestPath);

// 1 when the first 8 bytes of the digest file equal the digest of the
// source file; 0 when they differ, the digest file is missing or shorter
// than 8 bytes, or the source is missing, empty or cannot be read whole.
int VerifyFileDigest(const char* sourcePath, const char* digestPath);
