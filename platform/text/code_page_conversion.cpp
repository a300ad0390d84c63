/*
 * Converts between narrow text in a supported code page and UTF-16 by way of iconv. Both
 * directions share one loop that works on raw bytes; the callers supply the encoding names, the
 * replacement already encoded for the target, and a function that tells how far to move past a bad
 * character. An empty optional means an unsupported code page, a converter that could not be
 * opened, or a conversion that failed.
 */
#include "platform/text/code_page_conversion.h"

#include "platform/text/code_page.h"
#include "platform/text/utf_conversion.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace plat {

namespace {

const char* IconvName(int code_page)
{
    switch (code_page) {
    case kCodePageSimplifiedChinese: return "CP936";
    case kCodePageTraditionalChinese: return "CP950";
    case kCodePageWestern: return "CP1252";
    default: return nullptr;
    }
}

// char16_t units are handed to iconv in the machine's byte order.
const char* Utf16IconvName() { return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE"; }

// How many input bytes one unconvertible character takes, given the input
// from that character on (never more than what is left, never 0).
using SkipWidth = size_t (*)(const char* in, size_t in_left);

size_t SkipOneByte(const char*, size_t) { return 1; }

// A surrogate pair is one character, so D83D DE00 skips 4 bytes and yields one replacement rather
// than two; an unpaired unit skips 2.
size_t SkipOneUtf16Character(const char* in, size_t in_left)
{
    if (in_left < 2 * sizeof(char16_t))
        return in_left < sizeof(char16_t) ? in_left : sizeof(char16_t);
    char16_t first;
    char16_t second;
    std::memcpy(&first, in, sizeof first);
    std::memcpy(&second, in + sizeof first, sizeof second);
    bool pair = first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 && second <= 0xDFFF;
    return pair ? 2 * sizeof(char16_t) : sizeof(char16_t);
}

// Runs one whole conversion through iconv. Input that the target cannot
// take is replaced by `replacement` (bytes in the target encoding) when one
// is given, else the conversion fails.
std::optional<std::string> Convert(const char* to, const char* from, const char* in, size_t in_size,
                                   SkipWidth skip_width, const std::string* replacement)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;

    std::string out;
    // The fixed 256 keeps the buffer non-empty for empty input; 10 input bytes give 276. A result
    // that needs more goes out in several rounds.
    std::vector<char> chunk(256 + in_size * 2);
    char* in_ptr = const_cast<char*>(in);
    size_t in_left = in_size;
    bool ok = true;
    for (;;) {
        char* out_ptr = chunk.data();
        size_t out_left = chunk.size();
        // With the input used up, one last call flushes any shift state.
        size_t result = in_left == 0 ? iconv(cd, nullptr, nullptr, &out_ptr, &out_left)
                                     : iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
        // errno is saved at once, because the append below may allocate and change it.
        int error = errno;
        out.append(chunk.data(), static_cast<size_t>(out_ptr - chunk.data()));
        if (result != static_cast<size_t>(-1)) {
            if (in_left == 0)
                break;
            continue;
        }
        // The buffer was full; its content is already in out and iconv has advanced in_ptr, so the
        // loop resumes from there.
        if (error == E2BIG)
            continue;
        if ((error != EILSEQ && error != EINVAL) || !replacement) {
            ok = false;
            break;
        }
        out += *replacement;
        if (error == EINVAL) // an incomplete sequence ends the input
            break;
        // iconv leaves in_ptr at the start of the bad sequence, so without this step the next
        // round would fail at the same place again.
        size_t skip = skip_width(in_ptr, in_left);
        in_ptr += skip;
        in_left -= skip;
        // Puts the converter back in its initial state before it meets the input after the gap.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::u16string> CodePageToUtf16(std::string_view bytes, int code_page, OnInvalid on_invalid)
{
    const char* name = IconvName(code_page);
    if (!name)
        return std::nullopt;
    const char16_t fffd = kReplacementCharacter;
    // These bytes are in the machine's order, the same order that the target encoding name
    // selects.
    const std::string replacement(reinterpret_cast<const char*>(&fffd), sizeof fffd);
    std::optional<std::string> raw = Convert(Utf16IconvName(), name, bytes.data(), bytes.size(), SkipOneByte,
                                             on_invalid == OnInvalid::Replace ? &replacement : nullptr);
    if (!raw)
        return std::nullopt;
    // The size is counted in units, so 6 bytes make 3; copying bytes avoids reading the char
    // buffer as char16_t.
    std::u16string text(raw->size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), raw->data(), text.size() * sizeof(char16_t));
    return text;
}

std::optional<std::string> Utf16ToCodePage(std::u16string_view text, int code_page, OnInvalid on_invalid)
{
    const char* name = IconvName(code_page);
    if (!name)
        return std::nullopt;
    const std::string replacement = "?";
    return Convert(name, Utf16IconvName(), reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t),
                   SkipOneUtf16Character, on_invalid == OnInvalid::Replace ? &replacement : nullptr);
}

std::optional<std::u16string> ActiveCodePageToUtf16(std::string_view bytes, OnInvalid on_invalid)
{
    return CodePageToUtf16(bytes, ActiveCodePage(), on_invalid);
}

std::optional<std::string> Utf16ToActiveCodePage(std::u16string_view text, OnInvalid on_invalid)
{
    return Utf16ToCodePage(text, ActiveCodePage(), on_invalid);
}

} // namespace plat
