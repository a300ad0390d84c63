// Values between C++ and script: UTF-16 text, which script strings hold unit
// for unit, and automation variants, with the conversions a script sees.
//
// Variant to script: integers and reals are numbers, BOOL a boolean, BSTR a
// string, null null, empty undefined; references are read through.
// Script to variant: a whole number that fits 32 bits is I4, any other
// number R8, a boolean BOOL, a string BSTR, null NULL, undefined EMPTY.
// Dispatch values are left to the caller (page_scripts.h), which knows the
// wrappers of elements and controls.
//
// The readers never throw into script; the pushers throw only when the
// heap's memory is exhausted.
#pragma once

#include "platform/com/variant.h"

#include <string>
#include <string_view>

struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace plat {

void PushUtf16(duk_context* ctx, std::u16string_view text);
// The value at `index` as text (ToString for anything but strings; a value
// whose conversion throws gives an error text).
std::u16string ReadUtf16(duk_context* ctx, int index);
// Script text bytes (CESU-8, as the engine keeps strings) as UTF-16.
std::u16string ScriptBytesToUtf16(std::string_view bytes);

// Pushes what the variant holds; dispatch values push null.
void PushPlainVariant(duk_context* ctx, const Variant& value);
// Objects (other than the caller's wrappers) become their text.
Variant ReadPlainVariant(duk_context* ctx, int index);

} // namespace plat
