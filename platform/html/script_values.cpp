/*
 * Carries text and automation values across the script boundary. PushUtf16 writes one byte
 * sequence per UTF-16 unit, and ScriptBytesToUtf16 reverses that without ever failing, putting
 * U+FFFD where bytes make no sense. The variant functions choose by type tag and use the text pair
 * for strings, and on the way back for whatever has no closer match.
 */
#include "platform/html/script_values.h"

#include <duktape.h>

#include <cmath>

namespace plat {

void PushUtf16(duk_context* ctx, std::u16string_view text)
{
    // CESU-8: each unit on its own, surrogates included, as the engine
    // stores string units.
    std::string bytes;
    // A unit takes at most three bytes, so the appends below never reallocate.
    bytes.reserve(text.size() * 3);
    for (char16_t unit : text) {
        if (unit < 0x80) {
            bytes += char(unit);
        } else if (unit < 0x800) {
            // U+00E9 becomes C3 A9.
            bytes += char(0xC0 | (unit >> 6));
            bytes += char(0x80 | (unit & 0x3F));
        } else {
            // U+20AC becomes E2 82 AC; the lone surrogate D83D becomes ED A0 BD, which strict
            // UTF-8 would forbid.
            bytes += char(0xE0 | (unit >> 12));
            bytes += char(0x80 | ((unit >> 6) & 0x3F));
            bytes += char(0x80 | (unit & 0x3F));
        }
    }
    duk_push_lstring(ctx, bytes.data(), bytes.size());
}

std::u16string ScriptBytesToUtf16(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    size_t i = 0;
    // Tests the bounds too, so a sequence cut off at the end falls through to the replacement
    // branch instead of reading past the bytes.
    auto continuation = [&](size_t at) {
        return at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80;
    };
    while (i < bytes.size()) {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            text += char16_t(b0);
            i += 1;
        } else if ((b0 & 0xE0) == 0xC0 && continuation(i + 1)) {
            text += char16_t(((b0 & 0x1F) << 6) | (static_cast<unsigned char>(bytes[i + 1]) & 0x3F));
            i += 2;
        } else if ((b0 & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
            // Surrogates arrive here one by one and are passed on unchecked; two halves in a row
            // form a valid pair again without being joined.
            text += char16_t(((b0 & 0x0F) << 12) | ((static_cast<unsigned char>(bytes[i + 1]) & 0x3F) << 6)
                | (static_cast<unsigned char>(bytes[i + 2]) & 0x3F));
            i += 3;
        } else if ((b0 & 0xF8) == 0xF0 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
            char32_t cp = ((b0 & 0x07) << 18) | ((static_cast<unsigned char>(bytes[i + 1]) & 0x3F) << 12)
                | ((static_cast<unsigned char>(bytes[i + 2]) & 0x3F) << 6)
                | (static_cast<unsigned char>(bytes[i + 3]) & 0x3F);
            // F0 9F 98 80 is 1F600 and splits into D83D DE00. Overlong forms and values past
            // 10FFFF give a single U+FFFD for all four bytes.
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                cp -= 0x10000;
                text += char16_t(0xD800 + (cp >> 10));
                text += char16_t(0xDC00 + (cp & 0x3FF));
            } else {
                text += u'\uFFFD';
            }
            i += 4;
        } else {
            // Skips just one byte, so that decoding picks up again at the next valid lead byte.
            text += u'\uFFFD';
            i += 1;
        }
    }
    return text;
}

std::u16string ReadUtf16(duk_context* ctx, int index)
{
    duk_size_t length = 0;
    const char* bytes = nullptr;
    if (duk_is_string(ctx, index)) {
        bytes = duk_get_lstring(ctx, index, &length);
        return ScriptBytesToUtf16(std::string_view(bytes, length));
    }
    // The conversion replaces the value in its slot, so it works on a copy and the caller's value
    // keeps its type. The bytes belong to that copy and must be decoded before the pop.
    duk_dup(ctx, index);
    bytes = duk_safe_to_lstring(ctx, -1, &length);
    std::u16string text = ScriptBytesToUtf16(std::string_view(bytes ? bytes : "", bytes ? length : 0));
    duk_pop(ctx);
    return text;
}

void PushPlainVariant(duk_context* ctx, const Variant& value)
{
    VARTYPE vt = value.Vt();
    if (vt & VT_BYREF) {
        switch (vt & ~VT_BYREF) {
        case VT_I4:
            duk_push_int(ctx, *value.RefI4());
            return;
        case VT_BOOL:
            duk_push_boolean(ctx, *value.RefBool() != VARIANT_FALSE);
            return;
        case VT_VARIANT:
            // Recursion reads through a reference to a variant that is itself a reference.
            PushPlainVariant(ctx, *value.RefVariant());
            return;
        // Other reference types give undefined, whereas an unlisted plain type gives null below.
        default:
            duk_push_undefined(ctx);
            return;
        }
    }
    switch (vt) {
    case VT_EMPTY:
        duk_push_undefined(ctx);
        break;
    case VT_I2:
        duk_push_int(ctx, value.I2());
        break;
    case VT_I4:
        duk_push_int(ctx, value.I4());
        break;
    case VT_UI4:
        duk_push_uint(ctx, value.UI4());
        break;
    case VT_R8:
        duk_push_number(ctx, value.R8());
        break;
    case VT_BOOL:
        duk_push_boolean(ctx, value.Bool());
        break;
    case VT_BSTR:
        PushUtf16(ctx, value.BstrValue().View());
        break;
    default:
        duk_push_null(ctx);
        break;
    }
}

Variant ReadPlainVariant(duk_context* ctx, int index)
{
    switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_UNDEFINED:
    case DUK_TYPE_NONE:
        return Variant();
    case DUK_TYPE_NULL:
        return Variant::Null();
    case DUK_TYPE_BOOLEAN:
        return Variant(static_cast<bool>(duk_get_boolean(ctx, index)));
    case DUK_TYPE_NUMBER: {
        double number = duk_get_number(ctx, index);
        // The range is tested before the cast, which would be undefined outside it. 3.0 becomes
        // I4, while 0.5, 2147483648 and NaN stay R8; so does negative zero, whose sign an integer
        // would lose.
        if (std::isfinite(number) && number == std::floor(number) && number >= -2147483648.0
            && number <= 2147483647.0 && !(number == 0 && std::signbit(number)))
            return Variant(static_cast<int32_t>(number));
        return Variant(number);
    }
    default:
        return Variant(ReadUtf16(ctx, index));
    }
}

} // namespace plat
