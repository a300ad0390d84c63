// Reading a whole file into memory, bounded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// Reads the file into `bytes`; false when it cannot be read or is larger
// than `limit` bytes.
bool ReadFileBytes(const std::filesystem::path& path, std::uintmax_t limit, std::vector<uint8_t>& bytes);
