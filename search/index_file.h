// One index or string file of the lookup lists and the catalogue as a source
// of bytes: either read whole into memory when it is opened (how the system
// opens every such file), or kept open and read on demand, where the file
// lock makes each positioned read (seek, then read) one step for threads
// that share the object.
#pragma once

#include "common/file_lock.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

enum class IndexFileMode {
    Closed = 0,
    InMemory = 1, // the whole file was read at Open
    OnDemand = 2, // the file stays open; reads seek and read under the lock
};

class CIndexFile {
public:
    CIndexFile() = default;
    virtual ~CIndexFile();

    CIndexFile(const CIndexFile&) = delete;
    CIndexFile& operator=(const CIndexFile&) = delete;

    // Opens the file for reading, whole into memory or kept open; 1 opened,
    // 0 when it cannot be opened, read or (whole) held in memory. An open
    // file is closed first.
    int Open(const std::filesystem::path& path, bool whole);

    // Copies `length` bytes from `offset` into destination: 1 copied, 0 when
    // the range does not lie inside the file, the file is closed or the read
    // fails (destination then holds nothing useful).
    int ReadAt(void* destination, uint64_t offset, uint64_t length);

    // Releases the data and the file; the object is closed again.
    void Close();

    IndexFileMode Mode() const { return m_mode; }
    uint64_t Size() const { return m_size; }

private:
    IndexFileMode m_mode = IndexFileMode::Closed;
    std::unique_ptr<uint8_t[]> m_data;
    std::FILE* m_file = nullptr;
    uint64_t m_size = 0;
    CFileLock m_lock;
};
