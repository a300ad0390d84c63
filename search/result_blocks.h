// The two blocks of a search reply as the result lists read them: block 1
// an array of hit entries, block 2 the UTF-16 strings (NUL-terminated) that
// the entries point to by byte offset. Everything little-endian.
//
// Full-text entry, 28 bytes: running number, 4 unused bytes, page of the hit
// (0: no link), 4 unused bytes, offset of the matched text, page of the book
// link (0: no link), offset of the book name.
// Book-name or author entry, 12 bytes: running number, page to open, offset
// of the entry text.
//
// The server writes the blocks with the Write functions, the reader reads
// them with the Read functions, which check every offset and terminator.
#pragma once

#include "search/wire_message.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr size_t kFullTextEntryBytes = 28;
inline constexpr size_t kBookAuthorEntryBytes = 12;

// Navigation word of a result (the reply's extra word p6).
inline constexpr uint32_t kResultEarlierPage = 0x80;
inline constexpr uint32_t kResultLaterPage = 0x40;

struct FullTextHit {
    int32_t runningNumber = 0;
    int32_t pageNumber = 0;
    std::u16string matchedText;
    int32_t bookPageNumber = 0;
    std::u16string bookName;

    bool operator==(const FullTextHit&) const = default;
};

struct BookAuthorHit {
    int32_t runningNumber = 0;
    int32_t pageNumber = 0;
    std::u16string text; // the book name or the author entry

    bool operator==(const BookAuthorHit&) const = default;
};

struct ResultBlocks {
    Piece block1;
    Piece block2;
};

ResultBlocks WriteFullTextHits(std::span<const FullTextHit> hits);
ResultBlocks WriteBookAuthorHits(std::span<const BookAuthorHit> hits);

// The first `hitsOnPage` entries, or nothing when block 1 is shorter than
// that many entries or an entry's text does not lie, terminated, in block 2.
std::optional<std::vector<FullTextHit>> ReadFullTextHits(
    int32_t hitsOnPage, std::span<const uint8_t> block1, std::span<const uint8_t> block2);
std::optional<std::vector<BookAuthorHit>> ReadBookAuthorHits(
    int32_t hitsOnPage, std::span<const uint8_t> block1, std::span<const uint8_t> block2);

// The total word of a result travels in 24 bits, but the result lists read
// only bits 0 to 15 as the number and take any of bits 16 to 23 as "more
// than that". A total up to 65535 is sent as it is; a larger one as 65535
// with bit 16 set, so both readings give a true lower bound instead of a
// wrapped number.
uint32_t MakeTotalWord(uint32_t totalHits);
inline constexpr uint32_t TotalWordCount(uint32_t totalWord)
{
    return totalWord & 0xFFFF;
}
inline constexpr bool TotalWordIsLowerBound(uint32_t totalWord)
{
    return (totalWord & 0xFF0000) != 0;
}
