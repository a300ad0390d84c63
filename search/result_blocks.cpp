/*
 * Writes search hits as fixed-size entries in block 1 with their texts in block 2, and reads them
 * back. The writers append each text with AddText and store the offset it returns. Both readers go
 * through ReadEntries, which checks the number of entries, while their lambdas load the fields and
 * follow the offsets with WireTextAt. The field positions appear in writer and reader alike and
 * must be changed together.
 */
#include "search/result_blocks.h"

#include "common/little_endian.h"
#include "search/wire_text.h"

namespace {

// Does no bounds check: the writers size block 1 for all hits before the first call.
void PutInt(Piece& block, size_t at, int32_t value)
{
    StoreLe32(block.data() + at, static_cast<uint32_t>(value));
}

// Relies on ReadEntries having checked that the whole entry lies in the block.
int32_t GetInt(std::span<const uint8_t> block, size_t at)
{
    return static_cast<int32_t>(LoadLe32(block.data() + at));
}

// Appends a text to block 2 and gives its offset.
int32_t AddText(Piece& block2, const std::u16string& text)
{
    // Taken before the insert, while the size is still the start of the new text. If "ab" goes in
    // first at 0 and fills 6 bytes, the next text gets offset 6.
    auto offset = static_cast<int32_t>(block2.size());
    Piece bytes = EncodeWireText(text);
    block2.insert(block2.end(), bytes.begin(), bytes.end());
    return offset;
}

// The first hitsOnPage entries of block 1, each read by readEntry from its
// offset; nothing when block 1 is too short or any entry cannot be read.
template <typename Hit, typename ReadEntry>
std::optional<std::vector<Hit>> ReadEntries(
    int32_t hitsOnPage, std::span<const uint8_t> block1, size_t entryBytes, ReadEntry readEntry)
{
    // Dividing avoids a product that could overflow. 60 bytes hold 2 full-text entries of 28, so a
    // count of 3 is refused; bytes left over after the counted entries are ignored.
    if (hitsOnPage < 0 || block1.size() / entryBytes < static_cast<size_t>(hitsOnPage))
        return std::nullopt;
    std::vector<Hit> hits;
    for (int32_t i = 0; i < hitsOnPage; ++i) {
        std::optional<Hit> hit = readEntry(i * entryBytes);
        // One unreadable entry discards the whole list, so a caller never gets a shortened page.
        if (!hit)
            return std::nullopt;
        hits.push_back(std::move(*hit));
    }
    return hits;
}

} // namespace

ResultBlocks WriteFullTextHits(std::span<const FullTextHit> hits)
{
    // The block starts zeroed, so the unused words at 4 and 12 of each entry go out as 0.
    ResultBlocks blocks { Piece(hits.size() * kFullTextEntryBytes), {} };
    for (size_t i = 0; i < hits.size(); ++i) {
        size_t at = i * kFullTextEntryBytes;
        PutInt(blocks.block1, at, hits[i].runningNumber);
        PutInt(blocks.block1, at + 8, hits[i].pageNumber);
        PutInt(blocks.block1, at + 16, AddText(blocks.block2, hits[i].matchedText));
        PutInt(blocks.block1, at + 20, hits[i].bookPageNumber);
        PutInt(blocks.block1, at + 24, AddText(blocks.block2, hits[i].bookName));
    }
    return blocks;
}

ResultBlocks WriteBookAuthorHits(std::span<const BookAuthorHit> hits)
{
    ResultBlocks blocks { Piece(hits.size() * kBookAuthorEntryBytes), {} };
    for (size_t i = 0; i < hits.size(); ++i) {
        size_t at = i * kBookAuthorEntryBytes;
        PutInt(blocks.block1, at, hits[i].runningNumber);
        PutInt(blocks.block1, at + 4, hits[i].pageNumber);
        PutInt(blocks.block1, at + 8, AddText(blocks.block2, hits[i].text));
    }
    return blocks;
}

std::optional<std::vector<FullTextHit>> ReadFullTextHits(
    int32_t hitsOnPage, std::span<const uint8_t> block1, std::span<const uint8_t> block2)
{
    return ReadEntries<FullTextHit>(hitsOnPage, block1, kFullTextEntryBytes, [&](size_t at) -> std::optional<FullTextHit> {
        // Offsets are loaded unsigned, so a stored -1 is looked up as 4294967295 and not as a
        // place before the block.
        std::optional<std::u16string> matched = WireTextAt(block2, LoadLe32(block1.data() + at + 16));
        std::optional<std::u16string> book = WireTextAt(block2, LoadLe32(block1.data() + at + 24));
        if (!matched || !book)
            return std::nullopt;
        return FullTextHit { GetInt(block1, at), GetInt(block1, at + 8), std::move(*matched), GetInt(block1, at + 20),
            std::move(*book) };
    });
}

std::optional<std::vector<BookAuthorHit>> ReadBookAuthorHits(
    int32_t hitsOnPage, std::span<const uint8_t> block1, std::span<const uint8_t> block2)
{
    return ReadEntries<BookAuthorHit>(hitsOnPage, block1, kBookAuthorEntryBytes, [&](size_t at) -> std::optional<BookAuthorHit> {
        std::optional<std::u16string> text = WireTextAt(block2, LoadLe32(block1.data() + at + 8));
        if (!text)
            return std::nullopt;
        return BookAuthorHit { GetInt(block1, at), GetInt(block1, at + 4), std::move(*text) };
    });
}

uint32_t MakeTotalWord(uint32_t totalHits)
{
    // 65535 goes out as 0xFFFF, an exact count. 65536 goes out as 0x1FFFF, which reads as 65535
    // and marked as a lower bound.
    return totalHits <= 0xFFFF ? totalHits : 0x10000 | 0xFFFF;
}
