/*
 * Holds one built-in set of format values and one set in force, which starts as a copy of it.
 * Loading an override file edits a local copy line by line and assigns it to the set in force at
 * the very end, so an early return changes nothing. Hex text goes through one parser that fixes
 * the length, and some entries get a further check on their values. Neither loading nor resetting
 * takes a lock, so both belong where no other thread is reading the values.
 */
#include "common/format_keys.h"

#include "platform/text/hex_digit.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Expanded once from a random 128-bit key with the IDEA key schedule.
constexpr std::array<uint16_t, 52> kPageTextSchedule = {
    0x968D, 0xCD81, 0x0CA5, 0x3660, 0x5277, 0x402A, 0xDFC2, 0xEA99,
    0x0219, 0x4A6C, 0xC0A4, 0xEE80, 0x55BF, 0x85D5, 0x332D, 0x1B9B,
    0xD981, 0x49DD, 0x00AB, 0x7F0B, 0xAA66, 0x5A37, 0x3604, 0x3294,
    0xBA01, 0x56FE, 0x1754, 0xCCB4, 0x6E6C, 0x0865, 0x29B3, 0x0293,
    0xFC2E, 0xA999, 0x68DC, 0xD810, 0xCA53, 0x6605, 0x2774, 0x02AD,
    0x32D1, 0xB9B0, 0x2194, 0xA6CC, 0x0A4E, 0xE805, 0x5BF8, 0x5D53,
    0x6043, 0x294D, 0x9814, 0x9DD0,
};

// A random permutation of the byte values, drawn once.
constexpr std::array<uint8_t, 256> kPageImageSubstitution = {
    0x60, 0xAB, 0x04, 0x84, 0x3E, 0x77, 0x25, 0xF3, 0xB1, 0x21, 0x92, 0x85, 0x0F, 0x2A, 0x27, 0x08,
    0xEF, 0x38, 0xA1, 0x1E, 0x34, 0xBD, 0x97, 0xF1, 0x45, 0xB0, 0x78, 0xF4, 0x74, 0x75, 0x96, 0xC5,
    0x18, 0x3F, 0x54, 0x13, 0x68, 0x16, 0x5F, 0x0C, 0xC8, 0x4B, 0x46, 0xA7, 0x8A, 0xF9, 0xCB, 0x3A,
    0xED, 0x5B, 0xB5, 0xEE, 0xC1, 0xFC, 0xAD, 0x49, 0x3D, 0x1C, 0x11, 0x5E, 0x69, 0xE0, 0x53, 0x6F,
    0x4D, 0xCC, 0x91, 0xFB, 0xDF, 0xD2, 0x61, 0xC6, 0x1A, 0x6C, 0xBE, 0x5C, 0x81, 0x05, 0xCD, 0x55,
    0xEC, 0x7D, 0x80, 0x26, 0xFD, 0x51, 0xD9, 0xE2, 0xF7, 0xA0, 0xEA, 0xF2, 0xFE, 0xE4, 0x48, 0x6D,
    0x3C, 0x28, 0x59, 0x41, 0x7B, 0x9E, 0xEB, 0xB9, 0x3B, 0x09, 0x12, 0x4A, 0x64, 0xD3, 0x33, 0x0B,
    0x73, 0x32, 0xC4, 0xFF, 0xDD, 0xF6, 0x98, 0x15, 0x8D, 0xDC, 0x7A, 0x89, 0x79, 0xA3, 0x03, 0xB3,
    0x7E, 0xF0, 0x0D, 0x63, 0xCE, 0xCF, 0x57, 0xC7, 0xC0, 0xE5, 0x9C, 0x6B, 0xCA, 0x52, 0x06, 0xAC,
    0x1B, 0x6E, 0xE8, 0x87, 0x40, 0x93, 0x9A, 0x23, 0x35, 0x9B, 0xC9, 0x65, 0xD6, 0xA4, 0xE9, 0xB2,
    0xA6, 0x00, 0x1F, 0x0E, 0x29, 0xE7, 0x36, 0x9F, 0xD8, 0x76, 0x82, 0xBA, 0x2B, 0xE6, 0x24, 0x70,
    0x50, 0x07, 0xD7, 0x39, 0xA5, 0x99, 0x88, 0xD5, 0xC2, 0x2C, 0x44, 0x83, 0x0A, 0x47, 0xBC, 0xDB,
    0x43, 0x86, 0x20, 0x8E, 0xAE, 0x5D, 0xAF, 0x4F, 0xF8, 0x8B, 0x37, 0x1D, 0x7F, 0x01, 0x6A, 0x4C,
    0xC3, 0x71, 0xB7, 0xB4, 0x19, 0xDA, 0xB8, 0x56, 0x8F, 0xA2, 0x22, 0x72, 0x4E, 0xE3, 0x94, 0xD1,
    0x58, 0xD0, 0x7C, 0x66, 0x90, 0x2F, 0xA8, 0x8C, 0x95, 0xBF, 0x14, 0x02, 0x67, 0xD4, 0xFA, 0xAA,
    0x31, 0x62, 0x42, 0xE1, 0xF5, 0x10, 0x30, 0xA9, 0x2E, 0xB6, 0x2D, 0xBB, 0x5A, 0xDE, 0x9D, 0x17,
};

// Random bytes, drawn once.
constexpr std::array<uint8_t, 16> kFileDigestKey = {
    0xD4, 0x9E, 0x1C, 0xD6, 0x45, 0x4D, 0x70, 0xEA, 0xEC, 0x2C, 0x22, 0x1C, 0xAA, 0x9B, 0xF6, 0x9A,
};

// Random words, drawn once, and rotations that are not whole bytes.
constexpr std::array<uint32_t, 4> kVariantTableXor = { 0x4ADBFA87, 0xF260BC18, 0x8F0C5E42, 0xF875457A };
constexpr std::array<uint8_t, 4> kVariantTableRotation = { 11, 13, 21, 17 };

// Random bytes, drawn once.
constexpr std::array<uint8_t, 16> kLogonKey = {
    0x6A, 0x9E, 0x99, 0x7D, 0x26, 0xDD, 0xD5, 0x29, 0x69, 0xDE, 0x96, 0xF7, 0xF6, 0xE4, 0x08, 0x15,
};

// Random bytes, drawn once.
constexpr std::array<uint8_t, 16> kDictionaryPacketKey = {
    0xA8, 0xBC, 0xBD, 0x07, 0x28, 0x31, 0xF2, 0x24, 0x6D, 0x5F, 0xE3, 0xD1, 0x19, 0x40, 0xAB, 0x51,
};

// The values are matched to the fields by position, so the order must follow the struct. Three of
// the keys have the same type, and swapping them would still compile.
const FormatKeys kDefaults { kPageTextSchedule, kPageImageSubstitution, kFileDigestKey, kVariantTableXor,
    kVariantTableRotation, kLogonKey, kDictionaryPacketKey };

// The copy is made on the first call, and later calls return the same object. A reference obtained
// through CurrentFormatKeys therefore shows the new values after a load or a reset.
FormatKeys& Current()
{
    static FormatKeys current = kDefaults;
    return current;
}

// Exactly `count` bytes from 2 x count hex digits, or nothing.
std::optional<std::vector<uint8_t>> ParseHex(const std::string& text, size_t count)
{
    // This check also keeps the index 2 * i + 1 below inside the text. An odd number of digits is
    // refused as well: 31 digits do not make 16 bytes.
    if (text.size() != count * 2)
        return std::nullopt;
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        int high = plat::HexDigitValue(text[2 * i]);
        int low = plat::HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For example, "F0" gives 15 * 16 + 0 = 240.
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return bytes;
}

// Only looks for repeats, so a shorter list without any would pass too. The caller supplies
// exactly 256 bytes, and 256 different byte values must cover the whole range.
bool IsPermutation(const std::vector<uint8_t>& bytes)
{
    std::array<bool, 256> seen {};
    for (uint8_t b : bytes) {
        if (seen[b])
            return false;
        seen[b] = true;
    }
    return true;
}

} // namespace

const FormatKeys& DefaultFormatKeys()
{
    return kDefaults;
}

const FormatKeys& CurrentFormatKeys()
{
    return Current();
}

void ResetFormatKeys()
{
    Current() = kDefaults;
}

FormatKeysLoad LoadFormatKeyOverrides(const std::filesystem::path& file)
{
    std::error_code error;
    // The overload with an error code does not throw; a lookup that fails yields false and so also
    // ends as NoFile.
    if (!std::filesystem::exists(file, error))
        return FormatKeysLoad::NoFile;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return FormatKeysLoad::Invalid;

    // Build the new values aside and put them in force only when the whole
    // file is valid.
    FormatKeys next = Current();
    std::string line;
    // Starting from the values in force lets successive files add up. When a name occurs twice in
    // a file, the later line wins.
    while (std::getline(in, line)) {
        // getline removes only the LF, and in binary mode a CR may remain; left in place, it would
        // make the value one character too long.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        // The first equals sign divides the line. Blanks are not trimmed: one before the sign
        // makes the name unknown, and one after it spoils the length of the value.
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            return FormatKeysLoad::Invalid;
        std::string name = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        if (name == "PageTextSchedule") {
            auto bytes = ParseHex(value, 104);
            if (!bytes)
                return FormatKeysLoad::Invalid;
            // High byte first, so the digits read like the number: "1234" gives 0x12 << 8 | 0x34 =
            // 0x1234.
            for (size_t i = 0; i < 52; ++i)
                next.pageTextSchedule[i] = static_cast<uint16_t>((*bytes)[2 * i] << 8 | (*bytes)[2 * i + 1]);
        } else if (name == "PageImageSubstitution") {
            auto bytes = ParseHex(value, 256);
            if (!bytes || !IsPermutation(*bytes))
                return FormatKeysLoad::Invalid;
            std::copy(bytes->begin(), bytes->end(), next.pageImageSubstitution.begin());
        } else if (name == "FileDigestKey") {
            auto bytes = ParseHex(value, 16);
            if (!bytes)
                return FormatKeysLoad::Invalid;
            std::copy(bytes->begin(), bytes->end(), next.fileDigestKey.begin());
        } else if (name == "VariantTableXor") {
            auto bytes = ParseHex(value, 16);
            if (!bytes)
                return FormatKeysLoad::Invalid;
            // The first digits are the high byte: "89ABCDEF" gives 0x89ABCDEF. The casts come
            // before the shifts because a byte would otherwise be promoted to a signed int, which
            // cannot hold 0x89 << 24.
            for (size_t i = 0; i < 4; ++i)
                next.variantTableXor[i] = static_cast<uint32_t>((*bytes)[4 * i]) << 24
                    | static_cast<uint32_t>((*bytes)[4 * i + 1]) << 16 | static_cast<uint32_t>((*bytes)[4 * i + 2]) << 8
                    | (*bytes)[4 * i + 3];
        } else if (name == "VariantTableRotation") {
            auto bytes = ParseHex(value, 4);
            // The digits are hexadecimal, so "1F" (31) is the largest rotation accepted and "20"
            // (32) is refused. A shift by the full width of a 32-bit word is undefined in C++.
            if (!bytes || std::any_of(bytes->begin(), bytes->end(), [](uint8_t r) { return r >= 32; }))
                return FormatKeysLoad::Invalid;
            std::copy(bytes->begin(), bytes->end(), next.variantTableRotation.begin());
        } else if (name == "LogonKey") {
            auto bytes = ParseHex(value, 16);
            if (!bytes)
                return FormatKeysLoad::Invalid;
            std::copy(bytes->begin(), bytes->end(), next.logonKey.begin());
        } else if (name == "DictionaryPacketKey") {
            auto bytes = ParseHex(value, 16);
            if (!bytes)
                return FormatKeysLoad::Invalid;
            std::copy(bytes->begin(), bytes->end(), next.dictionaryPacketKey.begin());
        } else {
            return FormatKeysLoad::Invalid;
        }
    }
    // The loop ends on a read error as well as at the end of the file, and only bad() tells the
    // two apart. Without this test a file read in part could be put in force.
    if (in.bad())
        return FormatKeysLoad::Invalid;
    // A file with nothing but comments and empty lines also gets here and counts as loaded, with
    // the values unchanged.
    Current() = next;
    return FormatKeysLoad::Loaded;
}
