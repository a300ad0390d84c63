#include "tools/qvroserver/variant_matcher.h"

namespace {

// More than any character has in a variant table of ours; a character with
// more matches only these.
constexpr int kMaxVariants = 1024;

} // namespace

VariantMatcher::VariantMatcher(std::u16string_view pattern, const CCharTransTable& variants, uint32_t optionMask)
{
    for (char16_t c : pattern) {
        std::u16string accepted(1, c);
        char16_t found[kMaxVariants];
        int count = 0;
        variants.GetVariants(optionMask, c, found, kMaxVariants, count);
        accepted.append(found, found + count);
        m_accepted.push_back(std::move(accepted));
    }
}

bool VariantMatcher::Matches(size_t at, char16_t c) const
{
    return m_accepted[at].find(c) != std::u16string::npos;
}

bool VariantMatcher::FoundIn(std::u16string_view text) const
{
    if (m_accepted.empty())
        return true;
    for (size_t start = 0; start + m_accepted.size() <= text.size(); ++start) {
        size_t i = 0;
        while (i < m_accepted.size() && Matches(i, text[start + i]))
            ++i;
        if (i == m_accepted.size())
            return true;
    }
    return false;
}

bool MatchesNamePattern(std::u16string_view name, std::u16string_view pattern, const CCharTransTable& variants,
                        uint32_t optionMask)
{
    VariantMatcher matcher(pattern, variants, optionMask);
    // Greedy match with backtracking to the last '*'; the pattern units are
    // compared through the matcher by their position.
    size_t n = 0, p = 0;
    size_t starAt = std::u16string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && matcher.Matches(p, name[n])) {
            ++p;
            ++n;
        } else if (starAt != std::u16string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}
