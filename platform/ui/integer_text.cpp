/*
 * Trims blanks from both ends of a view, takes at most one sign, then builds the value digit by
 * digit.
 */
#include "platform/ui/integer_text.h"

namespace plat {

std::optional<long long> ParseIntegerText(std::u16string_view text)
{
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    // Counted after the sign, leading zeros included. Eighteen nines still fit a long long, so the
    // loop below can't overflow.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    long long value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

} // namespace plat
