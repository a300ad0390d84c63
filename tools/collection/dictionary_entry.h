// A whole dictionary entry as the search server sends it: the 76-byte entry
// header (search/reply_records.h) with the entry's character in its first
// word, the readings and the image packet. The readings follow the header,
// pinyin 1 to 4 then zhuyin 1 to 4, as UTF-16LE without terminators; the
// packet follows them on a 4-byte boundary. Absent readings and an absent
// packet have offset and length 0.
#pragma once

#include "search/reply_records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
