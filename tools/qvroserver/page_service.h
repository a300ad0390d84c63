// Page fetches and page steps for one client: the page that a fetch mode
// lands on, its data in the form asked for, its navigation flags and the
// hit ranges of the client's last full-text search on it.
//
// Fetch modes: 1 the page itself, 2 the next page and 3 the previous one in
// page order, 8 the next page holding a hit after the client's current
// page (the first such page when none was shown yet) and 9 the previous
// one; the page number of a hit step is not read. Bit 0x8000 asks for the
// enciphered page text instead of the page image. A mode that lands on no
// page, and a page the faults mark missing, give StatusPageMissing.
//
// Hit ranges: one range per hit on the page, clipped to the running numbers
// the page holds, merged where they overlap, in ascending order. Main text
// and notes are numbered apart and the hit word counts one series, so a
// page with hits in its main text gets those (selector 1) and a page with
// hits only in its notes gets these (selector 0).
#pragma once

#include "search/reply_codec.h"
#include "search/request_codec.h"
#include "tools/collection/collection_data.h"
#include "tools/qvroserver/search_results.h"
#include "tools/qvroserver/server_faults.h"
#include "tools/qvroserver/text_index.h"

#include <cstdint>
#include <optional>
#include <vector>

inline constexpr uint16_t kHitSelectorMain = 1;
inline constexpr uint16_t kHitSelectorSmall = 0;

class PageService {
public:
    PageService(const CollectionData& data, const TextIndex& index)
        : m_data(data)
        , m_index(index)
    {
    }

    // The reply to a page request; on success the client's current page
    // becomes the page delivered.
    PageReply Fetch(const PageRequest& request, const SearchResults& results, const ServerFaults& faults,
                    std::optional<uint32_t>& currentPage) const;
    StepReply Step(const StepRequest& request) const;

    uint32_t NavigationFlags(uint32_t page, const SearchResults& results) const;
    std::vector<HitRange> HitRanges(uint32_t page, const SearchResults& results, uint16_t& selector) const;

private:
    std::optional<uint32_t> Target(const PageRequest& request, const SearchResults& results,
                                   const std::optional<uint32_t>& currentPage) const;

    const CollectionData& m_data;
    const TextIndex& m_index;
};
