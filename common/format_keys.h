// The keys and constants of our data formats, kept in this one place: the
// sample collection builder, the reference server and every deliverable take
// them from here, so producer and consumer always agree.
//
// The values are ours, chosen once. An installation may replace any of them
// with the setting file "data\qvro.keys" below its folder (see
// LoadFormatKeyOverrides). Keys are never logged or shown.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

struct FormatKeys {
    // IDEA encryption schedule (Z1..Z52) under which page-text records are
    // enciphered; readers derive the decryption schedule from it.
    std::array<uint16_t, 52> pageTextSchedule;

    // Byte substitution that page images are stored under, in the direction
    // that undoes it: stored byte b becomes pageImageSubstitution[b] before the
    // TIFF is parsed. It is a permutation of the 256 byte values.
    std::array<uint8_t, 256> pageImageSubstitution;

    // CAST-128 key of the file digest (CBC-MAC) that checks a data file is
    // untouched.
    std::array<uint8_t, 16> fileDigestKey;

    // Scrambling of the character-variant table ("Database\HzTrans.txt"):
    // the first word of each entry is descrambled in four steps, step i an
    // exclusive-or with variantTableXor[i] followed by a left rotation of
    // the 32-bit word by variantTableRotation[i] bits (0 to 31).
    std::array<uint32_t, 4> variantTableXor;
    std::array<uint8_t, 4> variantTableRotation;

    // CAST-128 key under which the logon response to the search server's
    // challenge is enciphered; client and server must hold the same one.
    std::array<uint8_t, 16> logonKey;

    // CAST-128 key under which the search server's dictionary image packets
    // are enciphered.
    std::array<uint8_t, 16> dictionaryPacketKey;
};

// The built-in values.
const FormatKeys& DefaultFormatKeys();

// The values in force: the built-in ones, or what an override file replaced.
const FormatKeys& CurrentFormatKeys();

enum class FormatKeysLoad {
    NoFile,  // no override file: the values in force stay
    Loaded,  // every entry of the file was valid and is now in force
    Invalid, // the file is unreadable or an entry is malformed: nothing changed
};

// Reads an override file of "Name=hex digits" lines (CR LF or LF; empty
// lines and lines starting with ';' are skipped):
//   PageTextSchedule=      208 hex digits, the 52 subkeys as 4 digits each
//   PageImageSubstitution= 512 hex digits, the 256 bytes as 2 digits each
//                          (must be a permutation)
//   FileDigestKey=         32 hex digits, the 16 key bytes
//   VariantTableXor=       32 hex digits, the 4 words as 8 digits each
//   VariantTableRotation=  8 hex digits, the 4 rotations as 2 digits each
//                          (each below 32)
//   LogonKey=              32 hex digits, the 16 key bytes
//   DictionaryPacketKey=   32 hex digits, the 16 key bytes
// Any entry may be missing. Unknown names make the file invalid, so that
// a misspelt key cannot silently leave the built-in value in force. Call it
// before any thread starts decoding.
FormatKeysLoad LoadFormatKeyOverrides(const std::filesystem::path& file);

// Puts the built-in values back in force (for tests).
void ResetFormatKeys();

// Relative path of the override file below the installation folder.
inline constexpr const char* kFormatKeysFile = "data\\qvro.keys";
