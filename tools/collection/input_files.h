// Reading the builder's and the server's input files: whole and bounded,
// and split into fields.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Reads the whole file; false with a message naming it when it cannot be
// read or is larger than `limit` bytes.
bool ReadInputFile(const std::filesystem::path& file, std::uintmax_t limit, std::vector<uint8_t>& bytes,
                   std::string& error);

// The bytes as text (no copy).
inline std::string_view AsText(const std::vector<uint8_t>& bytes)
{
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Calls `take` for every line of the text that is neither empty nor a
// comment (starting with '#'), without its CR LF or LF ending. Stops at the
// first line `take` refuses and returns its number (from 1); 0 when every
// line was taken.
int ForEachContentLine(std::string_view text, const std::function<bool(std::string_view)>& take);

// The parts of the text between separators: n separators give n + 1 parts,
// empty ones included.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

// The words of the text between spaces; runs of spaces separate once.
std::vector<std::string_view> SplitWords(std::string_view text);
