// One look-up over the lookup file set: the value texts that the records of
// a lookup type offer for a key, in file order. Types 1 to 20 give every
// record that matches; type 21 walks its records, which are ordered by
// value, from the first match and stops at the first value above the key.
#pragma once

#include "search/index_file_set.h"

#include <string>
#include <vector>

struct LookupKey {
    int32_t value = 0;    // stroke count (stroke types)
    std::u16string text;  // radical (stroke-and-radical types) or initial (sheng types)
    std::u16string final; // final (sheng-and-yun types)
};

// Empty for a type outside 1 to 21, a missing file or no match.
std::vector<std::u16string> RunLookup(CIndexFileSet& set, int type, const LookupKey& key);
