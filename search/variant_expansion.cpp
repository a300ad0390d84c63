/*
 * Copies the query one UTF-16 unit at a time and looks up each unit's variants separately, so the
 * two halves of a surrogate pair are looked up apart.
 */
#include "search/variant_expansion.h"

#include <vector>

std::u16string ExpandVariants(const CCharTransTable& table, uint32_t optionMask, std::u16string_view query)
{
    if (optionMask == 0)
        return std::u16string(query);
    std::u16string expanded;
    std::vector<char16_t> variants(kMaxVariantsShown);
    for (char16_t character : query) {
        expanded += character;
        int found = 0;
        // A failed lookup and an empty result both leave the character bare, without parentheses.
        if (!table.GetVariants(optionMask, character, variants.data(), kMaxVariantsShown, found) || found == 0)
            continue;
        expanded += u'(';
        for (int i = 0; i < found; ++i) {
            if (i > 0)
                expanded += u',';
            expanded += variants[static_cast<size_t>(i)];
        }
        expanded += u')';
    }
    return expanded;
}
