#include "tools/collection/syllable.h"

#include <algorithm>
#include <array>

namespace {

// The vowels with their tone marks, tones 1 to 4 in order.
struct MarkedVowel {
    char16_t plain;
    std::u16string_view marked;
};

constexpr std::array<MarkedVowel, 6> kMarkedVowels = { {
    { u'a', u"āáǎà" },
    { u'e', u"ēéěè" },
    { u'i', u"īíǐì" },
    { u'o', u"ōóǒò" },
    { u'u', u"ūúǔù" },
    { u'ü', u"ǖǘǚǜ" },
} };

// Longest first, so that "zh" is taken before "z".
constexpr std::array<std::u16string_view, 23> kPinyinInitials = {
    u"zh", u"ch", u"sh", u"b", u"p", u"m", u"f", u"d", u"t", u"n", u"l", u"g",
    u"k",  u"h",  u"j",  u"q", u"x", u"r", u"z", u"c", u"s", u"y", u"w",
};

// The finals as pinyin spells them after an initial (after y and w too).
constexpr std::array<std::u16string_view, 36> kPinyinFinals = {
    u"a",  u"o",   u"e",   u"ai",   u"ei",  u"ao", u"ou", u"an",  u"en",  u"ang", u"eng", u"ong",
    u"er", u"i",   u"ia",  u"ie",   u"iao", u"iu", u"ian", u"in", u"iang", u"ing", u"iong", u"u",
    u"ua", u"uo",  u"uai", u"ui",   u"uan", u"un", u"uang", u"ü", u"üe",  u"ue",  u"üan", u"ün",
};

// The zhuyin initials in the order of the pinyin ones above (without y and
// w, which zhuyin writes as medials).
constexpr std::u16string_view kZhuyinInitials = u"ㄓㄔㄕㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄖㄗㄘㄙ";

constexpr std::u16string_view kZhuyinToneMarks = u"ˊˇˋ˙"; // tones 2, 3, 4 and the neutral tone

bool IsZhuyinInitial(char16_t c)
{
    return c >= u'ㄅ' && c <= u'ㄙ';
}

bool IsZhuyinMedial(char16_t c)
{
    return c >= u'ㄧ' && c <= u'ㄩ';
}

bool IsZhuyinFinal(char16_t c)
{
    return c >= u'ㄚ' && c <= u'ㄦ';
}

// The initials that make a syllable by themselves (zhi, chi, shi, ri, zi,
// ci, si).
bool StandsAlone(char16_t c)
{
    return c >= u'ㄓ' && c <= u'ㄙ';
}

} // namespace

std::optional<Syllable> ParsePinyinSyllable(std::u16string_view text)
{
    Syllable syllable;
    std::u16string plain;
    int tone = 0;
    for (char16_t c : text) {
        if ((c >= u'a' && c <= u'z') || c == u'ü') {
            plain += c;
            continue;
        }
        auto vowel = std::find_if(kMarkedVowels.begin(), kMarkedVowels.end(),
                                  [c](const MarkedVowel& v) { return v.marked.find(c) != std::u16string_view::npos; });
        if (vowel == kMarkedVowels.end() || tone != 0)
            return std::nullopt; // not a pinyin letter, or a second tone mark
        tone = static_cast<int>(vowel->marked.find(c)) + 1;
        plain += vowel->plain;
    }
    syllable.tone = tone == 0 ? 5 : tone;
    for (std::u16string_view initial : kPinyinInitials) {
        if (plain.starts_with(initial)) {
            syllable.initial = initial;
            break;
        }
    }
    syllable.final = plain.substr(syllable.initial.size());
    if (std::find(kPinyinFinals.begin(), kPinyinFinals.end(), syllable.final) == kPinyinFinals.end())
        return std::nullopt;
    return syllable;
}

std::optional<Syllable> ParseZhuyinSyllable(std::u16string_view text)
{
    Syllable syllable;
    syllable.tone = 1;
    if (!text.empty()) {
        size_t mark = kZhuyinToneMarks.find(text.back());
        if (mark != std::u16string_view::npos) {
            syllable.tone = static_cast<int>(mark) + 2;
            text.remove_suffix(1);
        }
    }
    std::u16string_view rest = text;
    if (!rest.empty() && IsZhuyinInitial(rest.front())) {
        syllable.initial = rest.substr(0, 1);
        rest.remove_prefix(1);
    }
    syllable.final = rest;
    if (!rest.empty() && IsZhuyinMedial(rest.front()))
        rest.remove_prefix(1);
    if (!rest.empty() && IsZhuyinFinal(rest.front()))
        rest.remove_prefix(1);
    bool whole = !text.empty() && rest.empty();
    if (!whole || (syllable.final.empty() && !StandsAlone(syllable.initial.front())))
        return std::nullopt;
    return syllable;
}

bool SameInitial(const Syllable& pinyin, const Syllable& zhuyin)
{
    auto initial = std::find(kPinyinInitials.begin(), kPinyinInitials.end(), pinyin.initial);
    size_t index = static_cast<size_t>(initial - kPinyinInitials.begin());
    if (initial == kPinyinInitials.end() || index >= kZhuyinInitials.size())
        return zhuyin.initial.empty(); // no initial, y or w
    return zhuyin.initial.size() == 1 && zhuyin.initial.front() == kZhuyinInitials[index];
}

SyllableKeys LookupKeysOf(const Syllable& syllable)
{
    if (syllable.initial.empty())
        return { syllable.final.substr(0, 1), syllable.final };
    if (syllable.final.empty())
        return { syllable.initial, syllable.initial };
    return { syllable.initial, syllable.final };
}
