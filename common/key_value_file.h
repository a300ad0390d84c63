// The key=value reader with which the search client reads the version file
// of its frequency table (key "FreqVersion" in "Version.txt").
//
// A file is read line by line. A line ends at a line feed; a carriage
// return just before it (or before the end of the file) is dropped, so
// files with CR LF line ends read the same. Lines that are empty or start
// with '#' are skipped; any other line is split at its first '=' into the
// key before it and the value after it (spaces and further '=' included).
// Keys match exactly: case and spaces count. A line without '=' has no key.
// Lines may hold up to 1023 characters; a longer line ends the search.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

inline constexpr int32_t kKeyValueLineBytes = 1024;

// Reads one line into buffer (size bytes, terminator included) and
// terminates it. 1 when a line was read, even an empty one; 0 at the end of
// the file with nothing read, and 0 when the line does not fit, the rest of
// it left unread.
int32_t ReadTextLine(std::FILE* file, char* buffer, int32_t size);

// Searches the open file from its start for the first line whose key is
// `key`: 1 and its value in `value`; 0 with `value` untouched when there is
// none before the end of the file or a line too long.
int32_t FindKeyValue(std::string_view key, std::string& value, std::FILE* file);

// FindKeyValue on the file at `path`; 0 when it cannot be opened.
int32_t ReadKeyValueFile(std::string_view key, std::string& value, const std::filesystem::path& path);
