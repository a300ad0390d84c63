/*
 * Builds the searchable streams of every roll from the plain records of its pages, and answers
 * which running numbers a page holds. Build walks the catalogue's rolls, reads each page in a
 * roll's range, and fills the roll's two streams and the page's spans in the same pass. One record
 * that does not parse ends the whole build, so a caller never gets a partial index.
 */
#include "tools/qvroserver/text_index.h"

#include "controls/pageview/model/page_text_record.h"

#include <algorithm>

namespace {

// The first number seen becomes both ends, and later ones push the ends outward: 7, 5, 9 gives 5
// to 9. The numbers may therefore come in any order.
void Widen(std::optional<RunningSpan>& span, int32_t runningNumber)
{
    if (!span)
        span = RunningSpan { runningNumber, runningNumber };
    span->first = std::min(span->first, runningNumber);
    span->last = std::max(span->last, runningNumber);
}

} // namespace

std::optional<TextIndex> TextIndex::Build(const CollectionData& data, std::string& error)
{
    TextIndex index;
    const std::vector<uint32_t>& pages = data.Pages().PageNumbers();
    for (const ServerCatalogueRoll& roll : data.Catalogue().Rolls()) {
        RollText text { roll.number, roll.book, {} };
        // The binary search needs the page numbers in ascending order. Numbers missing within a
        // roll's range are passed over: with pages 48 and 50, a roll from 49 to 50 starts at 50.
        auto page = std::lower_bound(pages.begin(), pages.end(), roll.firstPage);
        for (; page != pages.end() && *page <= roll.lastPage; ++page) {
            std::span<const uint8_t> bytes = data.Pages().Form(*page, PageForm::PlainText).value();
            PageTextRecord record;
            if (ReadPageTextRecord(bytes.data(), bytes.size(), record) != PageTextStatus::Ok) {
                error = "page " + std::to_string(*page) + ": its plain record does not parse";
                return std::nullopt;
            }
            // This makes an entry even for a page without characters; its spans then stay empty.
            auto& spans = index.m_spans[*page];
            for (const PageTextRun& run : record.runs) {
                // Every kind other than Main goes into the small stream.
                TextStream stream = run.kind == PageCharKind::Main ? TextStream::Main : TextStream::Small;
                for (const PageTextChar& c : run.chars) {
                    text.streams[static_cast<int>(stream)].push_back({ c.character, *page, c.runningNumber });
                    Widen(spans[static_cast<int>(stream)], c.runningNumber);
                }
            }
        }
        // Runs need not be stored in running order, so each stream is sorted once its roll is
        // complete. Equal numbers keep the order in which they were read.
        for (std::vector<IndexedChar>& stream : text.streams)
            std::stable_sort(stream.begin(), stream.end(), [](const IndexedChar& a, const IndexedChar& b) {
                return a.runningNumber < b.runningNumber;
            });
        index.m_rolls.push_back(std::move(text));
    }
    return index;
}

std::optional<RunningSpan> TextIndex::PageSpan(uint32_t page, TextStream stream) const
{
    auto found = m_spans.find(page);
    if (found == m_spans.end())
        return std::nullopt;
    // Empty too when the page is known but has no character in this stream.
    return found->second[static_cast<int>(stream)];
}
