/*
 * Reads and edits INI text while keeping the bytes of untouched lines. The constructor splits the
 * input into lines, each held as original bytes, line ending and decoded text. Lookups run
 * Classify on the decoded text each time, with no index to keep up to date, and Bytes joins the
 * stored bytes again. Set checks the names and value, finds the place through FindSection and
 * FindKey, and encodes new lines before it changes the list, so a failure leaves the document as
 * it was.
 */
#include "platform/profile/profile_document.h"

#include "platform/text/ascii_case.h"
#include "platform/text/blanks.h"
#include "platform/text/code_page_conversion.h"

namespace plat {

namespace {

// The views point into the text that was classified, so an Entry must not be used after its line
// is replaced or moved.
struct Entry {
    enum Kind { Other, Section, Key } kind = Other;
    std::u16string_view name;
    std::u16string_view value;
};

// The order of the tests decides mixed lines: ";k=1" is a comment, and "[a]=b" is a header because
// a leading '[' is looked at before '='. A '[' without a closing ']' makes the line Other even if
// it holds '='.
Entry Classify(std::u16string_view line)
{
    std::u16string_view text = TrimBlanks(line);
    if (text.empty() || text.front() == u';')
        return {};
    if (text.front() == u'[') {
        size_t close = text.find(u']');
        if (close == std::u16string_view::npos)
            return {};
        // Text after the bracket is ignored: for "[S] x" close is 2, and the one character from
        // index 1 is the name "S".
        return {Entry::Section, TrimBlanks(text.substr(1, close - 1)), {}};
    }
    // The first '=' divides the line, so "k=a=b" is key "k" with value "a=b".
    size_t equals = text.find(u'=');
    if (equals == std::u16string_view::npos)
        return {};
    std::u16string_view name = TrimBlanks(text.substr(0, equals));
    if (name.empty())
        return {};
    std::u16string_view value = TrimBlanks(text.substr(equals + 1));
    // Without a NUL, find returns npos and substr keeps the whole value.
    value = value.substr(0, value.find(u'\0'));
    return {Entry::Key, name, value};
}

bool HoldsAny(std::u16string_view text, std::u16string_view units)
{
    return text.find_first_of(units) != std::u16string_view::npos;
}

// The length is given because a view built from the bare literal would end at the NUL and leave it
// out of the set.
constexpr std::u16string_view kLineBreakOrNul{u"\r\n\0", 3};

bool WritableName(std::u16string_view name)
{
    return !name.empty() && TrimBlanks(name).size() == name.size() && !HoldsAny(name, kLineBreakOrNul);
}

// A ']' would close the header early: "a]b" written as "[a]b]" would read back as section "a".
bool WritableSection(std::u16string_view section) { return WritableName(section) && !HoldsAny(section, u"]"); }

bool WritableKey(std::u16string_view key)
{
    // WritableName comes first because it refuses an empty key, for which front() would be
    // undefined. An '=' would end the key early, and a leading '[' or ';' would turn the line into
    // a header or a comment; both are allowed further in.
    return WritableName(key) && !HoldsAny(key, u"=") && key.front() != u'[' && key.front() != u';';
}

} // namespace

ProfileDocument::ProfileDocument(std::string_view bytes, int code_page)
    : m_codePage(code_page)
{
    while (!bytes.empty()) {
        size_t end = bytes.find('\n');
        Line line;
        if (end == std::string_view::npos) {
            line.bytes = bytes;
            bytes = {};
        } else {
            // For "a\r\n" end is 2 and content is 1, so the line is "a" and its ending "\r\n". The
            // test end > 0 keeps the look-back inside the view when the line is empty.
            size_t content = end > 0 && bytes[end - 1] == '\r' ? end - 1 : end;
            line.bytes = bytes.substr(0, content);
            line.ending = bytes.substr(content, end + 1 - content);
            bytes.remove_prefix(end + 1);
        }
        // Decoding may lose bytes to replacement characters. That does no harm to the file, since
        // Bytes writes line.bytes and not this text.
        line.text = CodePageToUtf16(line.bytes, code_page, OnInvalid::Replace).value_or(std::u16string());
        if (m_newline.empty())
            m_newline = line.ending;
        m_lines.push_back(std::move(line));
    }
    if (m_newline.empty())
        m_newline = "\r\n";
}

size_t ProfileDocument::FindSection(std::u16string_view section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        Entry entry = Classify(m_lines[i].text);
        if (entry.kind == Entry::Section && EqualsAsciiNoCase(entry.name, section))
            return i;
    }
    return m_lines.size();
}

// Comments and blank lines do not move *last_entry, so a new key goes above the ones that trail a
// section. In "[A]", "x=1", ";c" it ends at 1. When the key is found, it holds the entry before
// it, which callers do not use.
size_t ProfileDocument::FindKey(size_t header, std::u16string_view key, size_t* last_entry) const
{
    *last_entry = header;
    for (size_t i = header + 1; i < m_lines.size(); ++i) {
        Entry entry = Classify(m_lines[i].text);
        if (entry.kind == Entry::Section)
            break;
        if (entry.kind != Entry::Key)
            continue;
        if (EqualsAsciiNoCase(entry.name, key))
            return i;
        *last_entry = i;
    }
    return m_lines.size();
}

std::optional<std::u16string> ProfileDocument::Find(std::u16string_view section, std::u16string_view key) const
{
    size_t header = FindSection(section);
    if (header == m_lines.size())
        return std::nullopt;
    size_t last_entry;
    size_t line = FindKey(header, key, &last_entry);
    if (line == m_lines.size())
        return std::nullopt;
    return std::u16string(Classify(m_lines[line].text).value);
}

// Keeps the text beside its encoded bytes so that a later lookup sees the new line without
// decoding it. Gives nothing when the code page lacks a character.
std::optional<ProfileDocument::Line> ProfileDocument::EncodeLine(std::u16string text) const
{
    std::optional<std::string> bytes = Utf16ToCodePage(text, m_codePage);
    if (!bytes)
        return std::nullopt;
    return Line{std::move(*bytes), m_newline, std::move(text)};
}

bool ProfileDocument::Set(std::u16string_view section, std::u16string_view key, std::u16string_view value)
{
    if (!WritableSection(section) || !WritableKey(key) || HoldsAny(value, kLineBreakOrNul))
        return false;

    size_t header = FindSection(section);
    if (header == m_lines.size()) {
        std::optional<Line> header_line = EncodeLine(u"[" + std::u16string(section) + u"]");
        std::optional<Line> entry_line = EncodeLine(std::u16string(key) + u"=" + std::u16string(value));
        // Both lines are encoded before either is added; otherwise a value that cannot be encoded
        // would leave a header without its entry.
        if (!header_line || !entry_line)
            return false;
        // Without an ending on the old last line, the header would join it: "x=1" and "[B]" would
        // become "x=1[B]".
        if (!m_lines.empty() && m_lines.back().ending.empty())
            m_lines.back().ending = m_newline;
        m_lines.push_back(std::move(*header_line));
        m_lines.push_back(std::move(*entry_line));
        return true;
    }

    size_t last_entry;
    size_t line = FindKey(header, key, &last_entry);
    if (line < m_lines.size()) {
        // The key keeps the spelling the file gave it.
        std::u16string name(Classify(m_lines[line].text).name);
        std::optional<Line> entry_line = EncodeLine(name + u"=" + std::u16string(value));
        if (!entry_line)
            return false;
        // EncodeLine gave the line the document's usual ending. Restoring the old one keeps a last
        // line without an ending that way, and keeps files with mixed endings as they were.
        entry_line->ending = m_lines[line].ending;
        m_lines[line] = std::move(*entry_line);
        return true;
    }

    std::optional<Line> entry_line = EncodeLine(std::u16string(key) + u"=" + std::u16string(value));
    if (!entry_line)
        return false;
    // Just the last line of the document can lack an ending, so this applies when the new key is
    // added at the very end.
    if (m_lines[last_entry].ending.empty())
        m_lines[last_entry].ending = m_newline;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(last_entry + 1), std::move(*entry_line));
    return true;
}

std::string ProfileDocument::Bytes() const
{
    std::string bytes;
    for (const Line& line : m_lines)
        bytes += line.bytes + line.ending;
    return bytes;
}

} // namespace plat
