#include "search/index_file.h"

#include <cstring>
#include <new>
#include <system_error>

CIndexFile::~CIndexFile()
{
    Close();
}

int CIndexFile::Open(const std::filesystem::path& path, bool whole)
{
    Close();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::error_code error;
    // A folder opens for reading on Linux; only a regular file is a record file.
    if (!std::filesystem::is_regular_file(path, error) || std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return 0;
    }
    off_t end = ftello(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return 0;
    }
    uint64_t size = static_cast<uint64_t>(end);

    if (!whole) {
        m_file = file;
        m_size = size;
        m_mode = IndexFileMode::OnDemand;
        return 1;
    }
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size == 0 ? 1 : size]);
    bool read = data && std::fread(data.get(), 1, size, file) == size;
    std::fclose(file);
    if (!read)
        return 0;
    m_data = std::move(data);
    m_size = size;
    m_mode = IndexFileMode::InMemory;
    return 1;
}

int CIndexFile::ReadAt(void* destination, uint64_t offset, uint64_t length)
{
    // Written so that no sum can wrap: offset + length <= size.
    if (m_mode == IndexFileMode::Closed || offset > m_size || length > m_size - offset)
        return 0;
    if (length == 0)
        return 1;
    if (m_mode == IndexFileMode::InMemory) {
        std::memcpy(destination, m_data.get() + offset, length);
        return 1;
    }
    CFileLockHolder hold(m_lock);
    if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return 0;
    return std::fread(destination, 1, length, m_file) == length ? 1 : 0;
}

void CIndexFile::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_data.reset();
    m_size = 0;
    m_mode = IndexFileMode::Closed;
}
