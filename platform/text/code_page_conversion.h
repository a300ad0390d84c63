// Conversion between UTF-16 and the 8-bit text of a code page (936, 950 or
// 1252), for the places where bytes leave or enter the system in a fixed
// code page. Within the system, narrow text is UTF-8 (utf_conversion.h).
//
// Bytes that are not valid in the code page, and characters that it cannot
// represent, either fail the whole conversion (OnInvalid::Fail, the default)
// or are replaced: an invalid byte or an incomplete sequence at the end by
// U+FFFD, an unrepresentable character (a surrogate pair counting as one)
// by '?'. An unsupported code page always fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

enum class OnInvalid { Fail, Replace };

std::optional<std::u16string> CodePageToUtf16(std::string_view bytes, int code_page,
                                              OnInvalid on_invalid = OnInvalid::Fail);
std::optional<std::string> Utf16ToCodePage(std::u16string_view text, int code_page,
                                           OnInvalid on_invalid = OnInvalid::Fail);

// The same in the active code page (code_page.h).
std::optional<std::u16string> ActiveCodePageToUtf16(std::string_view bytes, OnInvalid on_invalid = OnInvalid::Fail);
std::optional<std::string> Utf16ToActiveCodePage(std::u16string_view text, OnInvalid on_invalid = OnInvalid::Fail);

} // namespace plat
