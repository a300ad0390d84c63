/*
 * Writes a page store as one block of bytes and reads such a block back for lookups by page
 * number. The writer makes two passes: the entry table with running offsets, then the data in the
 * same order. FromBytes checks the header, the page order and the bounds of each form before it
 * hands out a store. The lookups all go through IndexOf and rely on those checks.
 */
#include "tools/collection/page_store.h"

#include "common/little_endian.h"
#include "tools/collection/store_file.h"

#include <algorithm>
#include <array>
#include <cstring>

std::optional<std::vector<uint8_t>> PageStoreBytes(const std::vector<StoredPage>& pages)
{
    for (size_t i = 1; i < pages.size(); ++i)
        if (pages[i].pageNumber <= pages[i - 1].pageNumber)
            return std::nullopt;
    // The data begins right after the table: with two pages the first form lies at 12 + 2 * 28 =
    // 68, and each form moves the offset on by its size.
    uint64_t offset = kPageStoreHeaderBytes + kPageStoreEntryBytes * static_cast<uint64_t>(pages.size());
    std::vector<uint8_t> out(kPageStoreMagic, kPageStoreMagic + 8);
    AppendLe32(out, static_cast<uint32_t>(pages.size()));
    for (const StoredPage& page : pages) {
        AppendLe32(out, page.pageNumber);
        for (const std::vector<uint8_t>& form : page.forms) {
            // The table keeps offsets in 32 bits, so the sum is taken in 64 and compared before
            // the casts could cut it.
            if (offset + form.size() > UINT32_MAX)
                return std::nullopt;
            AppendLe32(out, static_cast<uint32_t>(offset));
            AppendLe32(out, static_cast<uint32_t>(form.size()));
            offset += form.size();
        }
    }
    for (const StoredPage& page : pages)
        for (const std::vector<uint8_t>& form : page.forms)
            out.insert(out.end(), form.begin(), form.end());
    return out;
}

std::optional<PageStore> PageStore::Load(const std::filesystem::path& file, std::string& error)
{
    return LoadStoreFile<PageStore>(file, kMaxPageStoreBytes, error);
}

std::optional<PageStore> PageStore::FromBytes(std::vector<uint8_t> bytes, std::string& error)
{
    if (bytes.size() < kPageStoreHeaderBytes || std::memcmp(bytes.data(), kPageStoreMagic, 8) != 0) {
        error = "not a page store (no QVROPGS1 header)";
        return std::nullopt;
    }
    uint64_t count = LoadLe32(bytes.data() + 8);
    // The size check above keeps the subtraction from wrapping. This bound keeps the reserves and
    // the entry reads within what the file can hold.
    if (count > (bytes.size() - kPageStoreHeaderBytes) / kPageStoreEntryBytes) {
        error = "the page count " + std::to_string(count) + " does not fit the file";
        return std::nullopt;
    }
    PageStore store;
    store.m_pages.reserve(count);
    store.m_spans.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes.data() + kPageStoreHeaderBytes + i * kPageStoreEntryBytes;
        uint32_t pageNumber = LoadLe32(entry);
        if (!store.m_pages.empty() && pageNumber <= store.m_pages.back()) {
            error = "page " + std::to_string(pageNumber) + " is out of order";
            return std::nullopt;
        }
        std::array<Span, kPageFormCount> spans;
        for (int form = 0; form < kPageFormCount; ++form) {
            Span span { LoadLe32(entry + 4 + 8 * form), LoadLe32(entry + 8 + 8 * form) };
            // In 32 bits, offset 77 plus size 0xFFFFFFFF would wrap to 76 and pass.
            if (static_cast<uint64_t>(span.offset) + span.size > bytes.size()) {
                error = "a form of page " + std::to_string(pageNumber) + " runs past the end of the file";
                return std::nullopt;
            }
            spans[static_cast<size_t>(form)] = span;
        }
        store.m_pages.push_back(pageNumber);
        store.m_spans.push_back(spans);
    }
    // The spans hold offsets, not pointers, so they stay right when the bytes move.
    store.m_bytes = std::move(bytes);
    return store;
}

std::optional<size_t> PageStore::IndexOf(uint32_t pageNumber) const
{
    auto it = std::lower_bound(m_pages.begin(), m_pages.end(), pageNumber);
    if (it == m_pages.end() || *it != pageNumber)
        return std::nullopt;
    return static_cast<size_t>(it - m_pages.begin());
}

bool PageStore::Has(uint32_t pageNumber) const
{
    return IndexOf(pageNumber).has_value();
}

std::optional<std::span<const uint8_t>> PageStore::Form(uint32_t pageNumber, PageForm form) const
{
    std::optional<size_t> index = IndexOf(pageNumber);
    if (!index)
        return std::nullopt;
    const Span& span = m_spans[*index][static_cast<size_t>(form)];
    // Points into m_bytes, so the result must not outlive the store. An empty form gives an empty
    // span, not nullopt.
    return std::span<const uint8_t>(m_bytes.data() + span.offset, span.size);
}

std::optional<uint32_t> PageStore::Step(uint32_t pageNumber, int32_t count) const
{
    std::optional<size_t> index = IndexOf(pageNumber);
    if (!index)
        return std::nullopt;
    // Counts positions, not page numbers: in 6, 8, 9 one step from 6 gives 8. With 64 bits even
    // INT32_MIN and INT32_MAX cannot overflow the sum.
    int64_t target = static_cast<int64_t>(*index) + count;
    if (target < 0 || target >= static_cast<int64_t>(m_pages.size()))
        return std::nullopt;
    return m_pages[static_cast<size_t>(target)];
}
