// Text that the catalogue control hands over as hexadecimal digits, four
// per UTF-16 code unit (the path and the book name survive the event's
// conversion to the ANSI code page that way).
#pragma once

#include <cstdint>
#include <string_view>

// Clears the whole buffer, then stores one unit per complete group of four
// characters from the start (a shorter last group is ignored), leaving room
// for the terminator. In a group, "0"-"9" count 0-9, "A"-"Z" and "a"-"z"
// count 10-35 (so letters past F are digit values too), and any other
// character is skipped; the value is kept to 16 bits. Nothing is written
// when the capacity is below 1.
void DecodeHexText(std::string_view hex, char16_t* buffer, int32_t capacity);
