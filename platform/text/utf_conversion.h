// Conversion between UTF-8 (the narrow text of the system) and UTF-16 (its
// wide text), written out here rather than borrowed from a code-page table.
//
// Neither direction fails. Input that is not well formed is replaced, never
// dropped silently and never passed through:
//  - UTF-8 to UTF-16: each maximal ill-formed subsequence (a stray
//    continuation byte, a truncated sequence, an overlong form, an encoded
//    surrogate, a value above U+10FFFF) becomes one U+FFFD, and decoding goes
//    on at the first byte that could not belong to it.
//  - UTF-16 to UTF-8: an unpaired surrogate becomes U+FFFD (EF BF BD).
// Code that must refuse damaged text tests it with IsWellFormedUtf8 first.
#pragma once

#include <string>
#include <string_view>

namespace plat {

inline constexpr char16_t kReplacementCharacter = u'\uFFFD';

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

bool IsWellFormedUtf8(std::string_view text);

} // namespace plat
