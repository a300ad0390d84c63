/*
 * The writers check their arguments and reduce them to a block of bytes that one shared routine
 * puts in the file, while the size query works apart from them on a raw descriptor.
 */
#include "common/file_helpers.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int32_t WriteWholeFile(const std::filesystem::path& path, const void* data, size_t count)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    // A count of 0 skips fwrite, so a null `data` is not passed on and an empty file counts as
    // written.
    bool written = count == 0 || std::fwrite(data, 1, count, file) == count;
    // Kept apart from the test below, so that the file is closed after a short write too.
    bool closed = std::fclose(file) == 0;
    return written && closed ? 1 : 0;
}

} // namespace

int32_t WriteBinaryFile(const std::filesystem::path& path, const void* data, int32_t count)
{
    if (count < 0 || (count > 0 && !data))
        return 0;
    return WriteWholeFile(path, data, static_cast<size_t>(count));
}

int32_t WriteTextFile(const std::filesystem::path& path, const char* text)
{
    if (!text)
        return 0;
    return WriteWholeFile(path, text, std::strlen(text));
}

int32_t WriteUnicodeFile(const std::filesystem::path& path, const char16_t* text)
{
    if (!text)
        return 0;
    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    // U+6587 becomes 87 65; a surrogate pair is simply two units in text order.
    for (const char16_t* unit = text; *unit != 0; ++unit) {
        bytes.push_back(static_cast<uint8_t>(*unit));
        bytes.push_back(static_cast<uint8_t>(*unit >> 8));
    }
    return WriteWholeFile(path, bytes.data(), bytes.size());
}

int32_t GetFileSizeByPath(const std::filesystem::path& path)
{
    // Non-blocking, so that a named pipe is refused rather than waited on.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= INT32_MAX;
    ::close(fd);
    return ok ? static_cast<int32_t>(info.st_size) : -1;
}
