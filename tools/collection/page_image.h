// The scanned image of a page, drawn from its plan: a woodblock half-leaf
// with its frame, column rules and centre strip (book name, fish-tail mark,
// roll and leaf numbers), every character in its cell (notes two to a cell),
// and pictures where the font has no glyph; a cover shows the book's name
// large and its dynasty and author beside it.
#pragma once

#include "tools/collection/collection_plan.h"
#include "tools/collection/page_font.h"

#include <optional>
#include <string>

inline constexpr int kPageImageWidth = 720;
inline constexpr int kPageImageHeight = 1080;

// Nothing with a message when the font cannot draw a character.
std::optional<BilevelImage> RenderPageImage(const CollectionDescription& description, const CollectionPlan& plan,
                                            const PlannedPage& page, const PageFont& font, std::string& error,
                                            int width = kPageImageWidth, int height = kPageImageHeight);

std::optional<BilevelImage> RenderCover(const CollectionDescription& description, const BookDescription& book,
                                        const PageFont& font, int width, int height, std::string& error);

// Where the character of an item of a text page is drawn, and where the
// centre strip lies, in an image of the given size.
PixelBox PageCellBox(const PlannedPage& page, const PlacedItem& item, int width = kPageImageWidth,
                     int height = kPageImageHeight);
PixelBox PageStripBox(const PlannedPage& page, int width = kPageImageWidth, int height = kPageImageHeight);

// "一" to "九百九十九" for the strip's roll and leaf numbers (1 to 999).
std::u16string ChineseNumber(int number);
