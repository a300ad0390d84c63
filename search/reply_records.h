// The records the search session hands out for the server's replies. Each
// owns its storage and belongs to the caller; nothing in them points into
// the session or the channel. Code that hands a record across the page or a
// script passes a token of the handle registry, never its address.
#pragma once

#include "notes/datum_records.h"
#include "search/reply_codec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One fetched page.
struct PageRecord {
    int32_t pageNumber = 0;       // the page delivered, which the next/previous modes choose
    int32_t noteCount = 0;        // entries in noteItems once the session filled them
    uint32_t hitWord = 0;         // ranges in bits 16 to 31, which running numbers they count in 0 to 15
    uint32_t navigationFlags = 0; // kNav... bits
    std::vector<uint8_t> data;    // an enciphered page-text record or a Group 4 TIFF image
    std::vector<DatumItem> noteItems;
    std::vector<HitRange> hitRanges; // hitWord >> 16 of them

    int32_t DataSize() const { return static_cast<int32_t>(data.size()); }
    // 1 when the ranges count main-text characters, 0 small text; other
    // values mark nothing.
    uint16_t HitSelector() const { return static_cast<uint16_t>(hitWord & 0xFFFF); }
};

// One page of search hits. The blocks are there only when hitsOnPage is not
// 0; block1Size and block2Size are the sizes the reply announced.
struct SearchResult {
    int32_t hitsOnPage = 0;
    int32_t extraWord = 0; // the result list's navigation word
    int32_t totalHits = 0; // the 24-bit total word (see result_blocks.h)
    int32_t block1Size = 0;
    int32_t block2Size = 0;
    std::vector<uint8_t> block1;
    std::vector<uint8_t> block2;
};

// The head of a dictionary entry: nineteen signed 32-bit little-endian
// words. Each reading is a UTF-16 text without terminator at a byte offset
// from the start of the entry, with its length in units; a length below 1
// means the reading is absent.
inline constexpr size_t kDictionaryEntryHeaderBytes = 76;
inline constexpr int kDictionaryReadings = 4;

struct DictionaryReading {
    int32_t offset = 0;
    int32_t units = 0;

    bool operator==(const DictionaryReading&) const = default;
};

struct DictionaryEntryHeader {
    int32_t unused = 0;
    std::array<DictionaryReading, kDictionaryReadings> pinyin {};
    std::array<DictionaryReading, kDictionaryReadings> zhuyin {};
    int32_t packetOffset = 0; // the image packet
    int32_t packetBytes = 0;

    bool operator==(const DictionaryEntryHeader&) const = default;
};

std::array<uint8_t, kDictionaryEntryHeaderBytes> EncodeDictionaryEntryHeader(const DictionaryEntryHeader& header);

// One dictionary entry as the server sent it: the header, the readings and
// the image packet.
struct DictionaryEntry {
    std::vector<uint8_t> data;

    int32_t Size() const { return static_cast<int32_t>(data.size()); }
    // Nothing when the entry is shorter than its header.
    std::optional<DictionaryEntryHeader> Header() const;
    // The reading's text: empty when it is absent, nothing when it does not
    // lie inside the entry.
    std::optional<std::u16string> Reading(const DictionaryReading& reading) const;
    // The image packet's bytes, or nothing when they do not lie inside the
    // entry.
    std::optional<std::span<const uint8_t>> ImagePacket(const DictionaryEntryHeader& header) const;
};
