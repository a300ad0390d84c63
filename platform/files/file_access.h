// Small file helpers shared by the stores of the layer that save whole files
// (the registry hives, settings files).
#pragma once

#include <filesystem>
#include <string_view>

namespace plat {

// Not writable for this process, or marked read-only by having no write
// permission bit at all (the superuser passes every access check, so the
// bits are what marks a file read-only for it). A missing path is judged by
// the nearest folder above it that exists.
bool NotWritable(std::filesystem::path path);

// Writes all bytes to fd, going on after interrupted or short writes.
bool WriteAll(int fd, std::string_view bytes);

// Writes bytes to a new file beside path, with the permission bits mode,
// flushes it to the disk and renames it over path, so that a reader sees the
// old file or the new one, never half of one. Returns the new file, still
// open (the caller closes it), or -1 with nothing changed.
int ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes, unsigned mode);

} // namespace plat
