// The built-in names of the collection's levels above the books: three
// series (初編, 續編, 三編) of four sections each (經部, 史部, 子部, 集部),
// the sections numbered 1 to 12 across the series.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr int32_t kCatalogSeriesCount = 3;
inline constexpr int32_t kCatalogSectionsPerSeries = 4;
inline constexpr int32_t kCatalogSectionCount = kCatalogSeriesCount * kCatalogSectionsPerSeries;

// The series of a section; 0 outside 1 to 12.
int32_t SeriesOfSection(int32_t section);

// The name of series 1 to 3, of section 1 to 12; empty outside (the
// numbers come from the catalogue files).
std::u16string_view CatalogSeriesName(int32_t series);
std::u16string_view CatalogSectionName(int32_t section);
