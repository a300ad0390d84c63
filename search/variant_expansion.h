// A query shown together with the variants of its characters: each
// character that has variants under the option mask is followed by them in
// parentheses, separated by commas ("ac" with x and y for c gives
// "ac(x,y)"). With the option mask 0 the query comes back as it is.
#pragma once

#include "search/char_trans_table.h"

#include <cstdint>
#include <string>
#include <string_view>

// Variants looked up per character; a character with more shows none.
inline constexpr int kMaxVariantsShown = 1024;

std::u16string ExpandVariants(const CCharTransTable& table, uint32_t optionMask, std::u16string_view query);
