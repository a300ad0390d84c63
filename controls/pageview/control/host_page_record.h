// The host's page record as the control reaches it during a URL put.
//
// The URL property names the fetched page: the decimal text of a token of
// the process-wide handle registry under which the host registered its
// record for the length of one command. The text is taken in the active
// code page, in room for 19 bytes; a longer text, one that is not a plain
// decimal token, or a token that is unknown, stale or of another kind names
// no record. The record stays the host's and goes away as soon as the put
// returns, so the control copies what it needs while the put runs.
#pragma once

#include "search/reply_records.h"

#include <cstddef>
#include <string_view>
#include <vector>

inline constexpr size_t kMaxUrlBytes = 19;

// The record the text names, or null.
const PageRecord* PageRecordOfUrl(std::u16string_view url);

// A copy of the notes the record counts: noteCount of them, at most as many
// as it holds, none for a count below 1.
std::vector<DatumItem> CopyPageNotes(const PageRecord& record);
