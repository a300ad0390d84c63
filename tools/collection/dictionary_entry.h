// A whole dictionary entry as the search server sends it: the 76-byte entry
// header, the readings and the image packet.
//
// Header, nineteen signed 32-bit little-endian integers:
//   0        the entry's character (the reader does not use it)
//   4 ... 32 pinyin readings 1 to 4: byte offset from the start of the
//            entry, length in UTF-16 units (a length of 0: no reading)
//   36 ... 64 zhuyin readings 1 to 4, the same way
//   68, 72   the image packet: byte offset, length in bytes
// The readings follow the header in that order as UTF-16LE without
// terminators; the packet follows them on a 4-byte boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr size_t kDictionaryEntryHeaderBytes = 76;
inline constexpr size_t kDictionaryReadingSlots = 4;
// Long enough for any reading the description can hold.
inline constexpr size_t kMaxReadingUnits = 32;

struct DictionaryReadings {
    std::vector<std::u16string> pinyin; // up to four
    std::vector<std::u16string> zhuyin; // up to four
};

// Nothing when there are more than four readings of a kind or a reading is
// empty or longer than kMaxReadingUnits.
std::optional<std::vector<uint8_t>> DictionaryEntryBytes(char16_t character, const DictionaryReadings& readings,
                                                         std::span<const uint8_t> packet);
