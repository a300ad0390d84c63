// UTF-8 text of the description as Unicode code points, for the parsers
// that must see characters outside the BMP whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Nothing when the text is not well-formed UTF-8.
std::optional<std::u32string> Utf8ToCodePoints(std::string_view text);

// Nothing when a code point lies outside the BMP (or is a surrogate).
std::optional<std::u16string> CodePointsToBmp(std::u32string_view text);

// "U+4E00" for messages.
std::string CodePointName(char32_t character);
