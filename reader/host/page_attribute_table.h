// The names of the attributes of the page element "mainbrow" through which
// the program and the scripts of its HTML pages share state. Every bridge
// operation addresses an attribute by its index in this table; the letters
// and the order of the names are fixed, as the pages use them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int32_t kPageAttributeCount = 21;

enum PageAttributeIndex : int32_t {
    kAttrPageHandle = 0,    // "sPageHandle": token of the fetched page record, as text
    kAttrDisplayType = 1,   // 1 text page, 2 image page, 3 result list, 4 a search runs
    kAttrBianName = 2,      // series name
    kAttrBuName = 3,        // section name
    kAttrBookName = 4,
    kAttrRollName = 5,
    kAttrPageNo = 6,
    kAttrPagePosition = 7,
    kAttrBookBegin = 8,
    kAttrBookEnd = 9,
    kAttrRollBegin = 10,
    kAttrRollEnd = 11,
    kAttrDatumNew = 12,     // identifier of the note just stored
    kAttrAuthorName = 13,
    kAttrLeiInfo = 14,
    kAttrFtrText = 15,
    kAttrCharType = 16,
    kAttrHanziInfo = 17,
    kAttrColorPattern = 18,
    kAttrQvroAction = 19,   // 0 to 4, 101 zoom on, 100 zoom off
    kAttrHelpSrc = 20,
};

extern const std::array<const char16_t*, kPageAttributeCount> PageAttributeTable;

// The name of an index, or null outside 0 to 20.
const char16_t* PageAttributeName(int32_t index);
