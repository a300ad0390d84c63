// Line layout of an edit control's text (pure logic): where the shown lines
// start and end, and moving between character positions.
//
// Text positions are UTF-16 unit indices; a surrogate pair is one
// character that no position splits. A multi-line text breaks at "\r\n"
// (and at a lone "\r" or "\n"); with a wrap width it also breaks where a
// line grows wider than that: after the last blank of the line when it has
// one, else before the character that does not fit (a line always keeps at
// least one character).
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace plat {

struct EditLine {
    std::size_t start = 0; // first unit shown on the line
    std::size_t end = 0;   // past the last unit shown (line breaks excluded)
    std::size_t next = 0;  // where the next line starts
};

// unitWidth(i): the width of unit i in pixels (0 for the second unit of a
// surrogate pair). wrapWidth <= 0: no wrapping. Always at least one line.
std::vector<EditLine> BreakEditLines(std::u16string_view text, bool multiline, int wrapWidth,
    const std::function<int(std::size_t)>& unitWidth);

// The line that shows the position: a position at a wrap belongs to the
// line it starts.
std::size_t LineOfPosition(const std::vector<EditLine>& lines, std::size_t pos);

// The position before or after the character next to pos.
std::size_t PreviousPosition(std::u16string_view text, std::size_t pos);
std::size_t NextPosition(std::u16string_view text, std::size_t pos);

// The word around pos: the run of non-blank units (or of blanks) that holds
// it, as [first, last).
std::pair<std::size_t, std::size_t> WordAround(std::u16string_view text, std::size_t pos);

} // namespace plat
