/*
 * Turns the host's URL text into its registered page record and copies the notes out, so that
 * nothing of the record is needed after the put.
 */
#include "controls/pageview/control/host_page_record.h"

#include "platform/text/code_page_conversion.h"
#include "search/page_record_token.h"

#include <algorithm>
#include <optional>
#include <string>

const PageRecord* PageRecordOfUrl(std::u16string_view url)
{
    std::optional<std::string> bytes = plat::Utf16ToActiveCodePage(url);
    if (!bytes || bytes->empty() || bytes->size() > kMaxUrlBytes)
        return nullptr;
    return LookupPageRecord(std::string_view(*bytes));
}

std::vector<DatumItem> CopyPageNotes(const PageRecord& record)
{
    // The sign is tested before the cast, since -1 as size_t would pass for a huge count and copy
    // everything.
    const size_t count = record.noteCount > 0 ? std::min<size_t>(size_t(record.noteCount), record.noteItems.size()) : 0;
    return std::vector<DatumItem>(record.noteItems.begin(), record.noteItems.begin() + std::ptrdiff_t(count));
}
