// Test helper (the tests only): what a page fetch would hand the reader, a
// PageRecord of one of the text pages of the sample collection
// (media/collection, built once per process), with the installation's
// frequency table written where the page view decodes it. Its code lies in
// sample_pages_support_test.cpp, apart from the page model's headers.
#pragma once

#include "search/reply_records.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace host_test {

struct SamplePage {
    PageRecord record;
    std::u16string bookName;
    std::u16string rollName;
};

// The record of the `nth` text page (its enciphered text, as the server
// sends it) with its book's and roll's names, after writing
// "install/data/qvro.frq" below `root`; nothing, with the reason in
// `error`, when the collection cannot be built.
std::optional<SamplePage> SampleTextPage(const std::filesystem::path& root, size_t nth, std::string& error);

} // namespace host_test
