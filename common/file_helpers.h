// Small whole-file helpers of the common library: write a file in one call,
// tell a file's size. Paths are native; machine locations come from
// platform/sysroot (TempFolder() and the like). Each writer creates or
// truncates its file and returns 1 when every byte reached it, 0 when the
// file cannot be opened or the write (or the close that flushes it) falls
// short.
#pragma once

#include <cstdint>
#include <filesystem>

// `count` bytes of `data` as they are.
int32_t WriteBinaryFile(const std::filesystem::path& path, const void* data, int32_t count);

// A NUL-terminated text as it stands; no line ends are changed.
int32_t WriteTextFile(const std::filesystem::path& path, const char* text);

// The byte-order mark FF FE, then each unit of the NUL-terminated text low
// byte first, without the terminator.
int32_t WriteUnicodeFile(const std::filesystem::path& path, const char16_t* text);

// The size in bytes of the file at `path` (a link is followed); -1 when it
// cannot be opened for reading, is not a regular file, or is larger than a
// signed 32-bit count.
int32_t GetFileSizeByPath(const std::filesystem::path& path);
