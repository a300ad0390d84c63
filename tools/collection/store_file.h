// What the server's binary stores (pages.dat, dictionary.dat) share: their
// numbers are appended little-endian as they are written, and a store is
// read whole and bounded, its checks naming the file.
#pragma once

#include "common/little_endian.h"
#include "tools/collection/input_files.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline void AppendLe32(std::vector<uint8_t>& out, uint32_t value)
{
    uint8_t bytes[4];
    StoreLe32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

// Store::FromBytes of the file's bytes; nothing with a message naming the
// file when it cannot be read, is above `limit` bytes or is refused.
template <class Store>
std::optional<Store> LoadStoreFile(const std::filesystem::path& file, std::uintmax_t limit, std::string& error)
{
    std::vector<uint8_t> bytes;
    if (!ReadInputFile(file, limit, bytes, error))
        return std::nullopt;
    std::optional<Store> store = Store::FromBytes(std::move(bytes), error);
    if (!store)
        error = file.string() + ": " + error;
    return store;
}
