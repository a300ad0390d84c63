// Turns the enciphered page text of a fetched page into the plain page-text
// record, with the one page-text decipherer of the search library. The
// host's page data is never changed: the decipherer works in place, so it is
// given a copy, and the same page data decodes again on a second load.
#pragma once

#include "search/record_decipher.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class CPageTextDecoder {
public:
    // The frequency table, the installation folder's "data\qvro.frq".
    void SetPath(std::filesystem::path path) { m_decipher.SetFilePath(std::move(path)); }
    const std::filesystem::path& Path() const { return m_decipher.FilePath(); }

    // The plain record of page `pageNumber`, or nothing when the data is
    // shorter than its 12-byte header, announces a length above
    // kMaxPageTextBytes or above what its stream can hold, or the page's
    // weights cannot be read.
    std::optional<std::vector<uint8_t>> Decode(uint32_t pageNumber, const uint8_t* data, size_t count) const;

private:
    CRecordDecipher m_decipher;
};
