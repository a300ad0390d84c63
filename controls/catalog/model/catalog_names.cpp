/*
 * Turns one-based series and section numbers into names by table lookup, with the range checked
 * before an index is formed.
 */
#include "controls/catalog/model/catalog_names.h"

namespace {

constexpr std::u16string_view kSeriesNames[kCatalogSeriesCount] = { u"初編", u"續編", u"三編" };
constexpr std::u16string_view kSectionNames[kCatalogSectionsPerSeries] = { u"經部", u"史部", u"子部", u"集部" };

bool IsSection(int32_t section)
{
    return section >= 1 && section <= kCatalogSectionCount;
}

} // namespace

int32_t SeriesOfSection(int32_t section)
{
    // Section 4 gives 3 / 4 + 1 = 1 and section 5 gives 4 / 4 + 1 = 2.
    return IsSection(section) ? (section - 1) / kCatalogSectionsPerSeries + 1 : 0;
}

std::u16string_view CatalogSeriesName(int32_t series)
{
    return series >= 1 && series <= kCatalogSeriesCount ? kSeriesNames[series - 1] : std::u16string_view();
}

std::u16string_view CatalogSectionName(int32_t section)
{
    return IsSection(section) ? kSectionNames[(section - 1) % kCatalogSectionsPerSeries] : std::u16string_view();
}
