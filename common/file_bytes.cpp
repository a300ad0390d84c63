/*
 * Takes the size first, so that the limit is checked before memory is set aside for the content.
 */
#include "common/file_bytes.h"

#include <fstream>
#include <system_error>

bool ReadFileBytes(const std::filesystem::path& path, std::uintmax_t limit, std::vector<uint8_t>& bytes)
{
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > limit)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.resize(static_cast<size_t>(size));
    // A file that shrank since it was measured gives false.
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())));
}
