// The catalogue files below the installation folder, each pair opened whole
// for one operation and closed when the table goes: "database\book.idx"
// with "database\book.dat" (book b is record b - 1) and "database\roll.idx"
// with "database\roll.dat" (roll r is record r - 1). The folder and file
// names are matched ignoring letter case.
//
// A missing or unreadable file leaves its table empty or its texts refused,
// so every read fails; an empty installation folder opens nothing.
#pragma once

#include "search/catalog_record_tables.h"
#include "search/index_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>

inline constexpr std::string_view kBookIndexPath = "database\\book.idx";
inline constexpr std::string_view kBookNamesPath = "database\\book.dat";
inline constexpr std::string_view kRollIndexPath = "database\\roll.idx";
inline constexpr std::string_view kRollNamesPath = "database\\roll.dat";

// Opens a catalogue file below the installation folder, whole; false (the
// file stays closed) when the folder is empty or the file cannot be read.
bool OpenCatalogueFile(const std::filesystem::path& installationFolder, std::string_view relative, CIndexFile& file);

template <typename Table>
class CCatalogFile : public Table {
public:
    // Decodes record number - 1: true when it lies in the file and was read
    // whole (a name outside the string file fails the record).
    bool Read(int64_t number) { return number >= 1 && this->GoTo(number - 1) == 1 && this->IsDecodedWhole(); }

    // Records in the file, as the numbers of the other records count them.
    int32_t Count() const { return static_cast<int32_t>(std::min<int64_t>(this->RecordCount(), INT32_MAX)); }

protected:
    CCatalogFile(const std::filesystem::path& installationFolder, std::string_view records, std::string_view names)
    {
        OpenCatalogueFile(installationFolder, records, m_records);
        OpenCatalogueFile(installationFolder, names, m_names);
        this->Open(&m_records, &m_names);
    }

private:
    CIndexFile m_records;
    CIndexFile m_names;
};

class CBookFile : public CCatalogFile<CBookRecordTable> {
public:
    explicit CBookFile(const std::filesystem::path& installationFolder)
        : CCatalogFile(installationFolder, kBookIndexPath, kBookNamesPath)
    {
    }
};

class CRollFile : public CCatalogFile<CRollRecordTable> {
public:
    explicit CRollFile(const std::filesystem::path& installationFolder)
        : CCatalogFile(installationFolder, kRollIndexPath, kRollNamesPath)
    {
    }
};
