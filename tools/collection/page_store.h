// The server's page store, "pages.dat": every page of the collection by page
// number, in three forms: the plain page-text record, its enciphered form
// as the server sends it, and the page image (Group 4, substituted) as the
// server sends it.
//
// Layout, little-endian: the magic "QVROPGS1", u32 page count n, then n
// entries of seven u32 (page number, then offset and size of the plain
// record, of the enciphered record and of the image, offsets from the
// start of the file), in strictly ascending page order, then the data.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr const char* kPageStoreFile = "pages.dat";
inline constexpr char kPageStoreMagic[9] = "QVROPGS1";
inline constexpr size_t kPageStoreHeaderBytes = 12;
inline constexpr size_t kPageStoreEntryBytes = 28;
// The sample is a few MiB; a store above this is not one of ours.
inline constexpr std::uintmax_t kMaxPageStoreBytes = 256u << 20;

enum class PageForm { PlainText, EncipheredText, Image };
inline constexpr int kPageFormCount = 3;

struct StoredPage {
    uint32_t pageNumber = 0;
    std::vector<uint8_t> forms[kPageFormCount]; // by PageForm
};

// The store's bytes; nothing when the pages are not in strictly ascending
// order or the file would pass 4 GiB.
std::optional<std::vector<uint8_t>> PageStoreBytes(const std::vector<StoredPage>& pages);

class PageStore {
public:
    // Reads and checks the whole store; nothing with a message when it is
    // damaged.
    static std::optional<PageStore> Load(const std::filesystem::path& file, std::string& error);
    static std::optional<PageStore> FromBytes(std::vector<uint8_t> bytes, std::string& error);

    // Ascending.
    const std::vector<uint32_t>& PageNumbers() const { return m_pages; }
    bool Has(uint32_t pageNumber) const;

    // The bytes of one form of the page; nothing when the page is missing.
    std::optional<std::span<const uint8_t>> Form(uint32_t pageNumber, PageForm form) const;

    // The page `count` pages away in page order (negative: before); nothing
    // when the page is missing or the step leaves the collection.
    std::optional<uint32_t> Step(uint32_t pageNumber, int32_t count) const;

private:
    struct Span {
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    std::optional<size_t> IndexOf(uint32_t pageNumber) const;

    std::vector<uint8_t> m_bytes;
    std::vector<uint32_t> m_pages;
    std::vector<std::array<Span, kPageFormCount>> m_spans;
};
