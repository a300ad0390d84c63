/*
 * Reads bounded input files and cuts text into lines, fields and words, all built on one splitter.
 * The pieces are views into the caller's text, which must outlive them.
 */
#include "tools/collection/input_files.h"

#include "common/file_bytes.h"

bool ReadInputFile(const std::filesystem::path& file, std::uintmax_t limit, std::vector<uint8_t>& bytes,
                   std::string& error)
{
    if (ReadFileBytes(file, limit, bytes))
        return true;
    error = file.string() + ": cannot be read (or is above " + std::to_string(limit) + " bytes)";
    return false;
}

int ForEachContentLine(std::string_view text, const std::function<bool(std::string_view)>& take)
{
    int lineNumber = 0;
    for (std::string_view line : SplitFields(text, '\n')) {
        // Counted before any skipping, so blank and comment lines keep the reported number true to
        // the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Tested after the CR is removed, so a line holding only CR LF counts as empty.
        if (!line.empty() && line.front() != '#' && !take(line))
            return lineNumber;
    }
    return 0;
}

std::vector<std::string_view> SplitFields(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    for (;;) {
        size_t at = text.find(separator);
        // At the last part `at` is npos, and substr then takes the rest.
        fields.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return fields;
        text.remove_prefix(at + 1);
    }
}

std::vector<std::string_view> SplitWords(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::string_view field : SplitFields(text, ' '))
        if (!field.empty())
            words.push_back(field);
    return words;
}
