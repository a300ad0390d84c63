// The text of an INI settings file ("profile file") in memory: lines of
// "[section]" headers, "key=value" entries, comments (starting with ';') and
// anything else, in the 8-bit code page the file is kept in.
//
// Each line is decoded to UTF-16 before it is looked at, because in the
// double-byte code pages the second byte of a character may be '[', ']',
// '\' or an ASCII letter; bytes that are not valid in the code page read as
// U+FFFD. Section and key names match ignoring ASCII case; names and values
// are trimmed of spaces and tabs; the first matching section, and in it the
// first matching key, is the one read and written; entries before the
// first section belong to none.
//
// A change rewrites only the line it concerns: every other line keeps its
// bytes and line ending, so a value that this code could not decode is
// never damaged by writing another.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class ProfileDocument {
public:
    // Splits the bytes into lines at LF (a CR before it belongs to the line
    // ending); a last line without an ending is kept as it is.
    ProfileDocument(std::string_view bytes, int code_page);

    // The value of the key, trimmed and ending at a NUL it may hold; nothing
    // when the section or the key is missing.
    std::optional<std::u16string> Find(std::u16string_view section, std::u16string_view key) const;

    // Sets the key to the value: the key's line is rewritten where it is, a
    // missing key is added after the last entry of its section, a missing
    // section is added at the end. New lines end as the file's first line
    // does (CR LF in a file that has none). Fails, changing nothing, when a
    // name cannot be written as such (empty, holding a line break or NUL,
    // a section name holding ']', a key holding '=' or starting with '[' or
    // ';', a name with spaces or tabs at either end), when the value holds a
    // line break or NUL, or when the text cannot be written in the code page.
    bool Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);

    // The file's bytes as they now stand.
    std::string Bytes() const;

private:
    struct Line {
        std::string bytes;  // without the line ending
        std::string ending; // "\n", "\r\n" or empty for a last line without one
        std::u16string text;
    };

    // Index of the header line of the section, or m_lines.size().
    size_t FindSection(std::u16string_view section) const;
    // Index of the key's line in the section whose header is at header, or
    // m_lines.size(); *last_entry gets the last entry line of the section (or
    // the header when it has none).
    size_t FindKey(size_t header, std::u16string_view key, size_t* last_entry) const;
    std::optional<Line> EncodeLine(std::u16string text) const;

    int m_codePage;
    std::string m_newline;
    std::vector<Line> m_lines;
};

} // namespace plat
