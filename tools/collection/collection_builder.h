// Builds the whole collection from its description in memory (every page in
// its three forms and the frequency table), then writes the outputs, each
// by its own function, below one output folder:
//   install/   files of the reader's installation folder:
//              data/qvro.frq, data/Version.txt,
//              Database/book.idx, book.dat, roll.idx, roll.dat (the catalogue),
//              Database/Input/ the 42 lookup files,
//              Database/HzTrans.txt (the variant table)
//   server/    the reference server's data folder (see collection_data.h):
//              catalogue.txt, pages.dat, qvro.frq, Version.txt,
//              dictionary.dat, HzTrans.txt, accounts.txt
// Nothing is written when the build fails.
#pragma once

#include "tools/collection/collection_plan.h"
#include "tools/collection/page_font.h"
#include "tools/fixtures/frequency_table_writer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kInstallFolder = "install";
inline constexpr const char* kServerFolder = "server";

struct BuiltPage {
    uint32_t pageNumber = 0;
    std::vector<uint8_t> plainRecord;
    std::vector<uint8_t> encipheredRecord;
    std::vector<uint8_t> image; // Group 4 TIFF, substituted
};

// A whole dictionary entry with its image packet (dictionary_entry.h).
struct BuiltDictionaryEntry {
    char16_t character = 0;
    std::vector<uint8_t> entry;
};

struct BuiltCollection {
    CollectionPlan plan;
    std::vector<BuiltPage> pages;                // as plan.pages
    std::vector<BuiltDictionaryEntry> dictionary; // as the description's entries
    std::vector<FrequencyBlock> frequencyTable; // a block for every 4000 page numbers up to the last page
};

std::optional<BuiltCollection> BuildCollection(const CollectionDescription& description, const PageFont& font,
                                               std::string& error);

// One output: a file or a set of files below the output folder.
struct CollectionOutput {
    const char* name;
    bool (*write)(const CollectionDescription& description, const BuiltCollection& built,
                  const std::filesystem::path& folder, std::string& error);
};

// Every output, in the order they are written.
const std::vector<CollectionOutput>& CollectionOutputs();

bool WriteCollection(const CollectionDescription& description, const BuiltCollection& built,
                     const std::filesystem::path& folder, std::string& error);
