/*
 * Holds the attribute names in the order of the PageAttributeIndex values, so that an index picks
 * its name directly; the lookup checks the range first and gives null outside it.
 */
#include "reader/host/page_attribute_table.h"

const std::array<const char16_t*, kPageAttributeCount> PageAttributeTable = {
    u"sPageHandle",
    u"sDisplayType",
    u"sBianName",
    u"sBuName",
    u"sBookName",
    u"sRollName",
    u"sPageNo",
    u"sPagePosition",
    u"sBookBegin",
    u"sBookEnd",
    u"sRollBegin",
    u"sRollEnd",
    u"sDatumNew",
    u"sAuthorName",
    u"sLeiInfo",
    u"sFtrText",
    u"sCharType",
    u"sHanziInfo",
    u"sColorPattern",
    u"sQvroAction",
    u"sHelpSrc",
};

const char16_t* PageAttributeName(int32_t index)
{
    if (index < 0 || index >= kPageAttributeCount)
        return nullptr;
    return PageAttributeTable[static_cast<size_t>(index)];
}
