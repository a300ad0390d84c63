/*
 * Rejects null or too short page data, then gives the decipherer a copy to work on in place.
 */
#include "controls/pageview/model/page_text_decoder.h"

std::optional<std::vector<uint8_t>> CPageTextDecoder::Decode(uint32_t pageNumber, const uint8_t* data,
    size_t count) const
{
    if (!data || count < kEncipheredHeaderBytes)
        return std::nullopt;
    std::vector<uint8_t> copy(data, data + count);
    return m_decipher.Decode(pageNumber, copy);
}
