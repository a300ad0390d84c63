// The 42 lookup files that the reader loads once at start-up: the index and
// string files behind the lookup lists of characters, book names and
// authors, in a fixed order of slots. The ".idx" file of a name holds the
// records, the ".dat" file of the same name their texts.
#pragma once

#include "search/index_file.h"

#include <array>
#include <filesystem>
#include <string_view>

inline constexpr int kIndexFileCount = 42;

// The file name of a slot ("hnradn.dat" ... "authdyn.dat"), or null outside
// 0 to 41.
const char* IndexFileName(int slot);

class CIndexFileSet {
public:
    // Opens the 42 files, each whole, in slot order, in the folder that
    // `relativeFolder` (a Windows-style path such as "Database\Input",
    // empty for base itself) names below base. Folder and file names are
    // matched exactly first, then ignoring letter case. A file that cannot
    // be opened stays closed, so every read from it is refused; the others
    // load all the same. Always 1.
    int Load(const std::filesystem::path& base, std::string_view relativeFolder = {});

    // The file of a slot, or null outside 0 to 41.
    CIndexFile* File(int slot);

private:
    std::array<CIndexFile, kIndexFileCount> m_files;
};
