// Syllables of the names' readings, in pinyin and in zhuyin: checked, split
// into initial, final and tone, and filed under the initial and final by
// which the lookup lists find a name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct Syllable {
    // "zh", "ㄓ"; empty when the syllable has none. Pinyin's y and w count
    // as initials, as pinyin indexes file them.
    std::u16string initial;
    // Without the tone mark; empty for a zhuyin initial that stands alone
    // ("ㄕ").
    std::u16string final;
    int tone = 0; // 1 to 4, 5 for the neutral tone
};

// One pinyin syllable in lower case with at most one tone mark ("lún",
// "lǚ", "de"); nothing when the text is not one.
std::optional<Syllable> ParsePinyinSyllable(std::u16string_view text);

// One zhuyin syllable: an optional initial, an optional medial and an
// optional final, then the tone mark (none for the first tone, "˙" for the
// neutral one); nothing when the text is not one.
std::optional<Syllable> ParseZhuyinSyllable(std::u16string_view text);

// Whether a pinyin and a zhuyin syllable start with the same initial (y, w
// and no initial in pinyin are no initial in zhuyin).
bool SameInitial(const Syllable& pinyin, const Syllable& zhuyin);

// The initial (sheng) and final (yun) under which the lookup lists file a
// syllable. Neither is empty, because a look-up cannot ask for an empty
// text: a syllable without an initial is filed under its first letter with
// the whole syllable as its final, and a zhuyin initial that stands alone is
// its own final.
struct SyllableKeys {
    std::u16string sheng;
    std::u16string yun;
};

SyllableKeys LookupKeysOf(const Syllable& syllable);
