// The plain page-text record of a planned page. Text pages use the column
// layout with the book's grid, the centre strip on the side where the
// sheet is folded (left of side a, right of side b) and running numbers
// that go on through the roll; each run is one column's stretch of one text
// class, and a picture stands over its cell (left or right half for small
// text) in place of a placeholder. A cover is a page of the picture layout
// whose one picture fills it.
#pragma once

#include "tools/collection/collection_plan.h"
#include "tools/collection/page_font.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kGlyphPictureSize = 64;
inline constexpr int kCoverPictureWidth = 360;
inline constexpr int kCoverPictureHeight = 540;

// Side words of the page header: the strip at the left edge or the right.
inline constexpr uint32_t kStripLeftSideWord = 1;
inline constexpr uint32_t kStripRightSideWord = 0;

std::optional<std::vector<uint8_t>> BuildPageRecord(const CollectionDescription& description, const CollectionPlan& plan,
                                                    const PlannedPage& page, const PageFont& font, std::string& error);
