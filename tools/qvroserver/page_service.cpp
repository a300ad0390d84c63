/*
 * Answers a client's page requests: a fetch is resolved to one page, checked against the faults,
 * then filled with the page's data, navigation flags and hit ranges. The service keeps no state
 * per client; the search results and the current page come in from the caller, and only a
 * successful fetch changes the current page. Hit steps and hit flags use the same scan over the
 * hits, so they agree on what counts as a hit page.
 */
#include "tools/qvroserver/page_service.h"

#include "search/protocol_codes.h"

#include <algorithm>

namespace {

// The first page holding a hit after `page` (forward) or before it.
std::optional<uint32_t> HitPage(const SearchResults& results, std::optional<uint32_t> page, bool forward)
{
    std::optional<uint32_t> found;
    // Looks at all the hits instead of relying on their order. With hits on pages 130, 125 and
    // 140, going forward from 128 finds 130. Without a page, forward gives the lowest hit page and
    // backward gives none.
    for (const TextHit& hit : results.textHits) {
        uint32_t at = hit.firstPage;
        if (forward && (!page || at > *page) && (!found || at < *found))
            found = at;
        if (!forward && page && at < *page && (!found || at > *found))
            found = at;
    }
    return found;
}

} // namespace

std::optional<uint32_t> PageService::Target(const PageRequest& request, const SearchResults& results,
                                            const std::optional<uint32_t>& currentPage) const
{
    const PageStore& pages = m_data.Pages();
    // Rejected before the cast, which would turn -1 into a huge page number. The hit modes are let
    // through because they do not use the number.
    if (request.pageNumber < 0 && request.fetchMode != kFetchNextHit && request.fetchMode != kFetchPreviousHit)
        return std::nullopt;
    auto asked = static_cast<uint32_t>(request.pageNumber);
    switch (request.fetchMode) {
    case kFetchThisPage:
        return pages.Has(asked) ? std::optional<uint32_t>(asked) : std::nullopt;
    case kFetchNextPage:
        return pages.Step(asked, 1);
    case kFetchPreviousPage:
        return pages.Step(asked, -1);
    case kFetchNextHit:
        return HitPage(results, currentPage, true);
    case kFetchPreviousHit:
        return HitPage(results, currentPage, false);
    default:
        return std::nullopt;
    }
}

PageReply PageService::Fetch(const PageRequest& request, const SearchResults& results, const ServerFaults& faults,
                             std::optional<uint32_t>& currentPage) const
{
    PageReply reply;
    std::optional<uint32_t> page = Target(request, results, currentPage);
    // The faults apply to the page landed on, not the one named in the request, and a page marked
    // both missing and on another disc is reported missing.
    if (!page || faults.missingPages.count(*page)) {
        reply.status = StatusPageMissing;
        return reply;
    }
    if (auto disc = faults.otherDiscPages.find(*page); disc != faults.otherDiscPages.end()) {
        reply.status = StatusPageOnOtherDisc;
        reply.discNumber = disc->second;
        return reply;
    }
    std::span<const uint8_t> data =
        m_data.Pages().Form(*page, request.textForm ? PageForm::EncipheredText : PageForm::Image).value();
    reply.pageNumber = static_cast<int32_t>(*page);
    reply.navigationFlags = NavigationFlags(*page, results);
    reply.data.assign(data.begin(), data.end());
    reply.hitRanges = HitRanges(*page, results, reply.hitSelector);
    currentPage = *page;
    return reply;
}

StepReply PageService::Step(const StepRequest& request) const
{
    StepReply reply;
    std::optional<uint32_t> page =
        request.pageNumber < 0 ? std::nullopt : m_data.Pages().Step(static_cast<uint32_t>(request.pageNumber), request.steps);
    if (!page) {
        reply.status = StatusPageMissing;
        return reply;
    }
    reply.pageNumber = static_cast<int32_t>(*page);
    return reply;
}

uint32_t PageService::NavigationFlags(uint32_t page, const SearchResults& results) const
{
    uint32_t flags = 0;
    if (m_data.Pages().Step(page, 1))
        flags |= kNavNextPage;
    if (m_data.Pages().Step(page, -1))
        flags |= kNavPreviousPage;
    const std::vector<ServerCatalogueRoll>& rolls = m_data.Catalogue().Rolls();
    if (const ServerCatalogueRoll* roll = m_data.Catalogue().RollOfPage(page)) {
        auto index = static_cast<size_t>(roll->number - 1);
        if (index + 1 < rolls.size())
            flags |= kNavNextRoll;
        if (index > 0)
            flags |= kNavPreviousRoll;
        // Other rolls of the same book do not count: with books 1, 1, 2 the first roll has a next
        // book, but the second has no previous one.
        auto otherBook = [&](const ServerCatalogueRoll& r) { return r.book != roll->book; };
        if (std::any_of(rolls.begin() + static_cast<ptrdiff_t>(index) + 1, rolls.end(), otherBook))
            flags |= kNavNextBook;
        if (std::any_of(rolls.begin(), rolls.begin() + static_cast<ptrdiff_t>(index), otherBook))
            flags |= kNavPreviousBook;
    }
    if (HitPage(results, page, true))
        flags |= kNavNextHit;
    if (HitPage(results, page, false))
        flags |= kNavPreviousHit;
    return flags;
}

std::vector<HitRange> PageService::HitRanges(uint32_t page, const SearchResults& results, uint16_t& selector) const
{
    std::vector<HitRange> ranges[kTextStreamCount];
    for (const TextHit& hit : results.textHits) {
        if (page < hit.firstPage || page > hit.lastPage)
            continue;
        std::optional<RunningSpan> span = m_index.PageSpan(page, hit.stream);
        if (!span)
            continue;
        // A hit over a page break is cut to this page's part: one on 40 and 41 gives 40 with count
        // 1 where the page ends at 40, and 41 with count 1 on the next page.
        int32_t first = std::max(hit.firstRunning, span->first);
        int32_t last = std::min(hit.LastRunning(), span->last);
        if (first <= last)
            ranges[static_cast<int>(hit.stream)].push_back(
                { 0, static_cast<uint32_t>(first), static_cast<uint32_t>(last - first + 1) });
    }
    // With no hits in either stream the selector is still the main one.
    bool main = !ranges[static_cast<int>(TextStream::Main)].empty() || ranges[static_cast<int>(TextStream::Small)].empty();
    selector = main ? kHitSelectorMain : kHitSelectorSmall;
    std::vector<HitRange>& chosen = ranges[static_cast<int>(main ? TextStream::Main : TextStream::Small)];
    std::sort(chosen.begin(), chosen.end(),
              [](const HitRange& a, const HitRange& b) { return a.firstRunningNumber < b.firstRunningNumber; });
    std::vector<HitRange> merged;
    for (const HitRange& range : chosen) {
        // Relies on the sort above. Ranges that only touch are joined too. For 10 with count 2 and
        // 11 with count 2 the end is 13, which gives 10 with count 3; taking the larger end keeps
        // a range inside the previous one from shortening it.
        if (!merged.empty() && range.firstRunningNumber <= merged.back().firstRunningNumber + merged.back().count) {
            uint32_t end = std::max(merged.back().firstRunningNumber + merged.back().count,
                                    range.firstRunningNumber + range.count);
            merged.back().count = end - merged.back().firstRunningNumber;
        } else if (merged.size() < kMaxHitRanges) {
            // Once kMaxHitRanges is reached, further separate ranges are dropped, though one that
            // meets the last kept range still lengthens it.
            merged.push_back(range);
        }
    }
    return merged;
}
