// Pieces that the script bindings share (inside the browser engine).
#pragma once

#include "platform/html/html_node.h"

#include <duktape.h>

#include <string_view>
#include <vector>

namespace plat {

class HtmlPageScripts;

namespace binding {

// The hidden property of a proxy's target that holds the script object of
// the element the proxy stands for (styles, options).
inline constexpr char kTarget[] = "\xFF" "target";

HtmlPageScripts& Scripts(duk_context* ctx);
// A number argument without calling into script (valueOf may throw while
// C++ objects are alive): numbers, numeric text and booleans; else 0.
int IntArgument(duk_context* ctx, int index);
HtmlElementPtr ThisElement(duk_context* ctx);
// Throws an Error; call it only when no C++ object that owns memory is
// alive in the caller.
duk_ret_t ThrowError(duk_context* ctx, const char* message);
// Pushes an array of the elements' script objects.
void PushElements(duk_context* ctx, const std::vector<HtmlElement*>& elements);
// Elements below `root` (and `root` too when asked) of the tag, or all for "*".
std::vector<HtmlElement*> ElementsByTag(HtmlElement& root, std::u16string_view tag, bool includeRoot);
// On the object on top of the stack: an accessor (a null `set` makes it
// read-only) and a method, each C function with `magic`.
void DefineAccessor(duk_context* ctx, const char* name, duk_c_function get, duk_c_function set, int magic);
void DefineMethod(duk_context* ctx, const char* name, duk_c_function fn, int nargs, int magic = 0);
// The element behind a proxy's target at `target`.
HtmlElementPtr TargetElement(duk_context* ctx, int target);
// Replaces the target on top of the stack by a proxy with these traps.
void PushProxy(duk_context* ctx, duk_c_function get, duk_c_function set);
// A property key that is an array index.
bool IsIndex(duk_context* ctx, int index, duk_uarridx_t& value);

} // namespace binding
} // namespace plat
