// The scanned picture of a dictionary entry, drawn with the page font as a
// four-grey picture in two bilevel planes (a pixel's grey is its bit of the
// first plane plus twice its bit of the second, 1 = white): the character
// large and black on a light grey band, the readings in dark grey below it,
// and the entry text in black columns from the right, inside a black frame.
#pragma once

#include "tools/collection/collection_description.h"
#include "tools/collection/page_font.h"

#include <optional>
#include <string>

inline constexpr int kDictionaryPictureWidth = 428;
inline constexpr int kDictionaryPictureHeight = 522;

struct DictionaryPlanes {
    BilevelImage first;
    BilevelImage second;
};

// Nothing with a message when the font cannot draw a character of the entry.
std::optional<DictionaryPlanes> RenderDictionaryPicture(const CollectionDescription& description,
                                                        const DictionaryEntryDescription& entry, const PageFont& font,
                                                        std::string& error);
