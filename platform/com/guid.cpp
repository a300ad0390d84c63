/*
 * Converts identifiers to and from their braced text form. The narrow parser only widens its input
 * and hands it to the UTF-16 one, so the format is checked in one place: first the fixed length
 * and punctuation, then the digits at fixed positions. Writing follows the same layout, so text
 * written from a Guid reads back as an equal one.
 */
#include "platform/com/guid.h"

#include "platform/text/hex_digit.h"

namespace plat {

namespace {

// Reads `digits` hex digits at `pos`; false when one is not a hex digit.
bool ReadHex(std::u16string_view text, size_t pos, size_t digits, uint32_t& value)
{
    value = 0;
    for (size_t i = 0; i < digits; ++i) {
        // There is no bounds check here: pos + digits must lie inside the text, which Parse
        // ensures by testing the length first.
        int v = HexDigitValue(text[pos + i]);
        if (v < 0)
            return false;
        // The most significant digit comes first: "1F" gives 1, then 1 * 16 + 15 = 31. Eight
        // digits fill the 32 bits.
        value = (value << 4) | static_cast<uint32_t>(v);
    }
    return true;
}

} // namespace

std::optional<Guid> Guid::Parse(std::u16string_view text)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 units.
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}')
        return std::nullopt;
    for (size_t dash : {9u, 14u, 19u, 24u}) {
        if (text[dash] != u'-')
            return std::nullopt;
    }
    Guid guid;
    uint32_t value = 0;
    if (!ReadHex(text, 1, 8, value))
        return std::nullopt;
    guid.data1 = value;
    if (!ReadHex(text, 10, 4, value))
        return std::nullopt;
    guid.data2 = static_cast<uint16_t>(value);
    if (!ReadHex(text, 15, 4, value))
        return std::nullopt;
    guid.data3 = static_cast<uint16_t>(value);
    // Start of each digit pair; the step from 22 to 25 skips the dash at 24.
    const size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (size_t i = 0; i < 8; ++i) {
        if (!ReadHex(text, bytePos[i], 2, value))
            return std::nullopt;
        guid.data4[i] = static_cast<uint8_t>(value);
    }
    return guid;
}

std::optional<Guid> Guid::Parse(std::string_view text)
{
    std::u16string wide;
    for (char c : text) {
        if (static_cast<unsigned char>(c) > 0x7F)
            return std::nullopt;
        wide.push_back(static_cast<char16_t>(c));
    }
    return Parse(std::u16string_view(wide));
}

std::u16string Guid::ToString() const
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text;
    text.reserve(38);
    auto put = [&](uint32_t value, int count) {
        // For count 4 the shifts are 12, 8, 4 and 0, so leading zeros are kept.
        for (int shift = (count - 1) * 4; shift >= 0; shift -= 4)
            text.push_back(digits[(value >> shift) & 0xF]);
    };
    text.push_back(u'{');
    put(data1, 8);
    text.push_back(u'-');
    put(data2, 4);
    text.push_back(u'-');
    put(data3, 4);
    text.push_back(u'-');
    put(data4[0], 2);
    put(data4[1], 2);
    text.push_back(u'-');
    for (size_t i = 2; i < 8; ++i)
        put(data4[i], 2);
    text.push_back(u'}');
    return text;
}

Guid GuidFromLiteral(std::string_view text)
{
    return Guid::Parse(text).value_or(Guid{});
}

} // namespace plat
