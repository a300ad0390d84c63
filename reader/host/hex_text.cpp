/*
 * Packs groups of four characters into UTF-16 units in a buffer the caller owns.
 */
#include "reader/host/hex_text.h"

#include <algorithm>

void DecodeHexText(std::string_view hex, char16_t* buffer, int32_t capacity)
{
    if (!buffer || capacity < 1)
        return;
    // The loop stores no terminator of its own, so this fill is what ends the text, however early
    // the input stops.
    std::fill(buffer, buffer + capacity, u'\0');
    int32_t units = 0;
    for (size_t group = 0; group + 4 <= hex.size() && units < capacity - 1; group += 4) {
        uint32_t value = 0;
        for (char c : hex.substr(group, 4)) {
            if (c >= '0' && c <= '9')
                value = value * 16 + uint32_t(c - '0');
            else if (c >= 'A' && c <= 'Z')
                value = value * 16 + uint32_t(c - 'A' + 10);
            else if (c >= 'a' && c <= 'z')
                value = value * 16 + uint32_t(c - 'a' + 10);
        }
        buffer[units++] = static_cast<char16_t>(value);
    }
}
