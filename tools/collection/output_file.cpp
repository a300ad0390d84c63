/*
 * Writes an output file by way of a ".part" file beside it, creating the folders it needs. The
 * final name appears only by the rename at the end, so a failed write does not leave a
 * half-written file under it.
 */
#include "tools/collection/collection_outputs.h"

#include <fstream>
#include <system_error>

bool WriteOutputFile(const std::filesystem::path& file, std::string_view bytes, std::string& error)
{
    std::error_code failure;
    std::filesystem::create_directories(file.parent_path(), failure);
    if (failure) {
        error = file.parent_path().string() + ": " + failure.message();
        return false;
    }
    std::filesystem::path temporary = file;
    temporary += ".part";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out errors of buffered data, which the write alone may not show.
        if (!out.flush()) {
            error = temporary.string() + ": cannot be written";
            std::filesystem::remove(temporary, failure);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, failure);
    if (failure) {
        error = file.string() + ": " + failure.message();
        std::filesystem::remove(temporary, failure);
        return false;
    }
    return true;
}

bool WriteOutputFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes, std::string& error)
{
    return WriteOutputFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}
