// Text between the clipboard and X selections. Lines end in CR LF on the
// clipboard, as its readers expect, and in LF in X text; UTF8_STRING carries
// UTF-8, STRING Latin-1 (characters outside it become '?').
#pragma once

#include <string>
#include <string_view>

namespace plat {

std::string SelectionUtf8FromText(std::u16string_view text);
std::string SelectionLatin1FromText(std::u16string_view text);

// Bad UTF-8 becomes U+FFFD; NULs at the end (some programs send the C
// string's terminator) are dropped.
std::u16string TextFromSelection(std::string_view bytes, bool utf8);

} // namespace plat
