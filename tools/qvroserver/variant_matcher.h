// Text comparison with the variant forms of characters: under a search's
// option mask, a character of a query matches itself and every variant the
// variant table gives it under that mask (an option mask of 0 matches the
// character alone), as the reader shows the query with its variants.
#pragma once

#include "search/char_trans_table.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VariantMatcher {
public:
    VariantMatcher(std::u16string_view pattern, const CCharTransTable& variants, uint32_t optionMask);

    size_t Length() const { return m_accepted.size(); }
    // Whether text character `c` matches pattern character `at`.
    bool Matches(size_t at, char16_t c) const;
    // Whether the pattern stands anywhere in the text.
    bool FoundIn(std::u16string_view text) const;

private:
    std::vector<std::u16string> m_accepted; // per pattern character: itself, then its variants
};

// A name against a pattern in which '*' stands for any run of characters
// (none too) and every other character matches as VariantMatcher says;
// without a '*' the whole name must match.
bool MatchesNamePattern(std::u16string_view name, std::u16string_view pattern, const CCharTransTable& variants,
                        uint32_t optionMask);
