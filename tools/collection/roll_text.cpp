/*
 * Turns the UTF-8 text of a roll into paragraphs of classed characters. ParseRollText decodes the
 * whole text first, cuts it into lines and gives each line that has content to a LineParser of its
 * own, so no state such as an open note passes from one line to the next. The parser reports what
 * is wrong, and ParseRollText puts the line number in front and stops at the first fault.
 */
#include "tools/collection/roll_text.h"

#include "tools/collection/code_points.h"

#include <algorithm>

namespace {

constexpr char32_t kIdeographicSpace = U'\u3000';

// U+3007, the ideographic zero, is named apart because it lies outside the three ideograph ranges.
bool IsTextCharacter(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF)
        || c == U'\u3007';
}

bool IsPicture(const std::vector<GlyphDefinition>& glyphs, char32_t c)
{
    return std::any_of(glyphs.begin(), glyphs.end(), [c](const GlyphDefinition& g) { return g.character == c; });
}

class LineParser {
public:
    LineParser(std::u32string_view line, const std::vector<GlyphDefinition>& glyphs)
        : m_line(line)
        , m_glyphs(glyphs)
    {
    }

    // Adds to the paragraph it is given, so the caller must pass a fresh one. After a failure the
    // paragraph may hold the items read so far.
    bool Parse(Paragraph& paragraph, std::string& error)
    {
        size_t i = 0;
        // Only spaces before the first other character count as indent; the loop below turns later
        // ones into blank cells.
        while (i < m_line.size() && m_line[i] == kIdeographicSpace) {
            ++paragraph.indent;
            ++i;
        }
        bool small = false;
        for (; i < m_line.size(); ++i) {
            char32_t c = m_line[i];
            TextClass textClass = small ? TextClass::Small : TextClass::Main;
            if (c == U'(') {
                if (small)
                    return Fail(error, "a note opens inside a note");
                small = true;
            } else if (c == U')') {
                if (!small)
                    return Fail(error, "')' closes no note");
                small = false;
            } else if (c == U'{') {
                // Needs the character and '}' at i + 1 and i + 2. In "{甲乙}" the second place holds
                // 乙, so it is refused.
                if (i + 2 >= m_line.size() || m_line[i + 2] != U'}')
                    return Fail(error, "'{' must hold exactly one character and '}'");
                char32_t form = m_line[i + 1];
                if (!IsPicture(m_glyphs, form))
                    return Fail(error, CodePointName(form) + " in braces has no glyph definition");
                paragraph.items.push_back({ form, textClass, true });
                // Moves to the '}', and the loop's own step then goes past it.
                i += 2;
            } else if (c == kIdeographicSpace) {
                paragraph.items.push_back({ kBlankCell, textClass, false });
            } else if (IsDroppedPunctuation(c)) {
                continue;
            } else if (IsTextCharacter(c)) {
                paragraph.items.push_back({ c, textClass, false });
            } else {
                return Fail(error, CodePointName(c) + " is not a text character (ideographs, punctuation and the markup only)");
            }
        }
        if (small)
            return Fail(error, "a note is not closed on its line");
        return true;
    }

private:
    static bool Fail(std::string& error, const std::string& message)
    {
        error = message;
        return false;
    }

    // Both members refer to the caller's data, so the parser must not outlive the line or the
    // glyph list.
    std::u32string_view m_line;
    const std::vector<GlyphDefinition>& m_glyphs;
};

} // namespace

bool IsDroppedPunctuation(char32_t c)
{
    static constexpr char32_t kPunctuation[] = {
        U'\uFF0C', U'\u3002', U'\u3001', U'\uFF1B', U'\uFF1A', U'\uFF1F', U'\uFF01', U'\u300C', U'\u300D',
        U'\u300E', U'\u300F', U'\u300A', U'\u300B', U'\u3008', U'\u3009', U'\u00B7', U'\u2026', U'\u2014',
    };
    return std::find(std::begin(kPunctuation), std::end(kPunctuation), c) != std::end(kPunctuation);
}

bool ParseRollText(std::string_view text, const std::vector<GlyphDefinition>& glyphs,
                   std::vector<Paragraph>& paragraphs, std::string& error)
{
    std::optional<std::u32string> points = Utf8ToCodePoints(text);
    if (!points) {
        error = "the text is not well-formed UTF-8";
        return false;
    }
    std::u32string_view all = *points;
    // A byte order mark would otherwise be refused as a character or hide a '#' at the start of
    // the first line.
    if (!all.empty() && all.front() == U'\uFEFF')
        all.remove_prefix(1);
    // From here on the caller's old paragraphs are gone; after a fault the list holds those of the
    // lines before it. Text that is not UTF-8 leaves the list as it was.
    paragraphs.clear();
    size_t start = 0;
    for (int lineNumber = 1;; ++lineNumber) {
        // find gives npos on a last line without '\n'; min turns that into the end of the text,
        // which also ends the loop below.
        size_t end = std::min(all.find(U'\n', start), all.size());
        std::u32string_view line = all.substr(start, end - start);
        if (!line.empty() && line.back() == U'\r')
            line.remove_suffix(1);
        // A tab passes only on a line that is otherwise blank; in a line with text it is an error.
        bool skipped = line.empty() || line.front() == U'#'
            || line.find_first_not_of(U" \t\u3000") == std::u32string_view::npos;
        if (!skipped) {
            Paragraph paragraph;
            std::string message;
            if (!LineParser(line, glyphs).Parse(paragraph, message)) {
                error = "line " + std::to_string(lineNumber) + ": " + message;
                return false;
            }
            // A line of nothing but punctuation parses well yet yields no items, and so makes no
            // paragraph.
            if (!paragraph.items.empty())
                paragraphs.push_back(std::move(paragraph));
        }
        if (end == all.size())
            break;
        start = end + 1;
    }
    return true;
}
