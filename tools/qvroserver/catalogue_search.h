// Book-name and author searches over the catalogue. The reader sends the
// name wrapped in '*' ("*論語*"): '*' stands for any run of characters, and
// every other character matches its variants under the option mask. A
// book-name hit is a book (or sub-book) whose name matches; an author hit
// a book whose author matches, shown as the author with the dynasty and the
// book. Each hit opens the book's first page; hits come in catalogue order.
#pragma once

#include "search/result_blocks.h"
#include "tools/collection/collection_data.h"

#include <cstdint>
#include <string_view>
#include <vector>

// kind: kSearchBookName or kSearchAuthor. Running numbers from 1.
std::vector<BookAuthorHit> SearchCatalogue(const CollectionData& data, int32_t kind, std::u16string_view query,
                                           uint32_t optionMask);
