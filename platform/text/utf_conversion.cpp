/*
 * Converts by way of code points: DecodeOne reads UTF-8 and AppendUtf16 writes it as one or two
 * units, while Utf16ToUtf8 pairs surrogates and AppendUtf8 writes one to four bytes. Utf8ToUtf16
 * and IsWellFormedUtf8 share DecodeOne, so they agree on what is ill formed. Both advance by the
 * length it returns, which is never zero, so their loops end.
 */
#include "platform/text/utf_conversion.h"

#include <cstdint>

namespace plat {

namespace {

// well_formed is needed beside code_point because a valid EF BF BD also decodes to U+FFFD.
struct Decoded {
    char32_t code_point; // kReplacementCharacter when the sequence is ill formed
    size_t length;       // bytes consumed; at least 1
    bool well_formed;
};

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence that starts at text[at], following the table of
// well-formed byte sequences: the second byte's range depends on the lead
// byte, which rules out overlong forms, surrogates and values past U+10FFFF.
Decoded DecodeOne(std::string_view text, size_t at)
{
    // at must be below text.size(). Where char is signed, a byte such as E5 would be negative
    // without the cast and pass for ASCII.
    const uint8_t lead = static_cast<uint8_t>(text[at]);
    if (lead < 0x80)
        return {lead, 1, true};

    size_t length = 0;
    uint8_t second_low = 0x80;
    uint8_t second_high = 0xBF;
    char32_t value = 0;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            second_low = 0xA0;
        else if (lead == 0xED)
            second_high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            second_low = 0x90;
        else if (lead == 0xF4)
            second_high = 0x8F;
    } else {
        return {kReplacementCharacter, 1, false};
    }

    for (size_t i = 1; i < length; ++i) {
        // The byte that does not fit is not consumed: E5 8E 61 returns length 2, and the next call
        // reads 61 as "a".
        if (at + i >= text.size())
            return {kReplacementCharacter, i, false};
        const uint8_t byte = static_cast<uint8_t>(text[at + i]);
        const bool fits = i == 1 ? (byte >= second_low && byte <= second_high) : IsContinuation(byte);
        if (!fits)
            return {kReplacementCharacter, i, false};
        // Each continuation byte adds six bits: E5 8E 9F goes from 5 to 0x14E to 0x539F.
        value = (value << 6) | (byte & 0x3F);
    }
    return {value, length, true};
}

void AppendUtf16(std::u16string& out, char32_t code_point)
{
    if (code_point < 0x10000) {
        out.push_back(static_cast<char16_t>(code_point));
        return;
    }
    // U+20000 leaves 0x10000, whose upper ten bits (0x40) give D840 and lower ten (0) DC00.
    code_point -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
}

// Would encode a surrogate as three bytes, so the caller must replace unpaired ones first. U+00E9
// becomes C3 A9.
void AppendUtf8(std::string& out, char32_t code_point)
{
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

} // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input: a sequence never yields more units than it has bytes.
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        Decoded decoded = DecodeOne(text, at);
        AppendUtf16(out, decoded.code_point);
        at += decoded.length;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // The upper bound: one unit needs at most three bytes, and a pair needs four for two units.
    out.reserve(text.size() * 3);
    for (size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        char32_t code_point = unit;
        // When no low surrogate follows, only the high one is replaced and the next unit is looked
        // at on its own.
        if (IsHighSurrogate(unit) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
            code_point = 0x10000 + ((static_cast<char32_t>(unit - 0xD800) << 10) | (text[at + 1] - 0xDC00));
            ++at;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            code_point = kReplacementCharacter;
        }
        AppendUtf8(out, code_point);
    }
    return out;
}

bool IsWellFormedUtf8(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        Decoded decoded = DecodeOne(text, at);
        if (!decoded.well_formed)
            return false;
        at += decoded.length;
    }
    return true;
}

} // namespace plat
