// The page identifier that the catalogue control puts into its fetch URLs
// ("srch.exe:cmd=fetchpage&pageid=" + identifier). It must be the text the
// rest of the system reads back, so it is written by the page identifier
// codec itself.
#pragma once

#include "search/page_id_codec.h"

#include <cstdint>

// UTF-16 units of an identifier buffer: eight characters and the terminator.
inline constexpr int kPageIdBufferSize = CPageIdCodec::kBufferSize;

// Writes the identifier of the page number ("%07d" of page / 4, then "a",
// "b", "f" or nothing for side 3) and its terminator into buffer: 1, or 0
// with the empty text for a number outside 0 to 39,999,999.
int FormatPageId(int32_t pageNumber, char16_t* buffer);
