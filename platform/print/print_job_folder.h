// Where a print job's files go: one new folder per job below the printer's
// output folder, named after the document in a form that is always a plain
// file name, and a short manifest in it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The document name as a folder name: ASCII letters, digits, '-' and '_'
// kept, every other character (separators, dots, spaces, non-ASCII) a '_',
// runs of '_' joined, at most 48 characters, never empty ("document").
std::string SafeJobName(std::u16string_view documentName);

// Creates "<base>/<name>-<n>" for the first n from 1 that does not exist
// yet (mode 0700), with base created when missing. Nothing when that fails.
std::optional<std::filesystem::path> CreateJobFolder(const std::filesystem::path& base, std::string_view name);

struct JobManifest {
    std::string document; // UTF-8
    std::string printer;
    std::string paper;
    std::string orientation;
    int dpi = 0;
    int width = 0;
    int height = 0;
    std::vector<std::string> sheets; // file names of the sheets written
    std::string pdf;                 // file name, empty while unfinished
    std::string state;               // "printing", "complete", "aborted" or "failed"
};

// Writes "manifest.txt" (lines "key=value"; control characters in values
// become blanks) by a temporary file and a rename.
bool WriteJobManifest(const std::filesystem::path& folder, const JobManifest& manifest);

} // namespace plat
