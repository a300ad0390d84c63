/*
 * Converts clipboard text to the bytes of an X selection and back. Outgoing text loses its CRs
 * before it is encoded; incoming bytes are decoded before CRs are added, so one line-end rule
 * serves both encodings.
 */
#include "platform/ui/x11_selection_text.h"

#include "platform/text/utf_conversion.h"

namespace plat {

namespace {

// Drops a CR only when an LF follows directly: "a\r\r\nb" keeps the first CR and loses the second.
std::u16string WithLineFeeds(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n'))
            out.push_back(text[i]);
    return out;
}

} // namespace

std::string SelectionUtf8FromText(std::u16string_view text)
{
    return Utf16ToUtf8(WithLineFeeds(text));
}

std::string SelectionLatin1FromText(std::u16string_view text)
{
    std::string out;
    // Works by UTF-16 unit, so a character outside the basic plane becomes two '?'.
    for (char16_t c : WithLineFeeds(text))
        out.push_back(c <= 0xFF ? char(c) : '?');
    return out;
}

std::u16string TextFromSelection(std::string_view bytes, bool utf8)
{
    while (!bytes.empty() && bytes.back() == '\0')
        bytes.remove_suffix(1);
    std::u16string decoded;
    if (utf8) {
        decoded = Utf8ToUtf16(bytes);
    } else {
        // Without the unsigned cast, byte 0xE9 would become 0xFFE9 where char is signed.
        for (char b : bytes)
            decoded.push_back(char16_t(static_cast<unsigned char>(b)));
    }
    std::u16string out;
    out.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        // Looks back in the decoded text, so an LF that already has its CR gets no second one.
        if (decoded[i] == u'\n' && (i == 0 || decoded[i - 1] != u'\r'))
            out.push_back(u'\r');
        out.push_back(decoded[i]);
    }
    return out;
}

} // namespace plat
