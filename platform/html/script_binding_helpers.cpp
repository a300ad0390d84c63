/*
 * Native helpers that move values between Duktape's value stack and the C++ element tree for the
 * script bindings. Values come in through readers that test a value's type before they take it, so
 * an unsuitable argument gives 0, false or no element instead of a script error. Results go out as
 * script objects left on top of the stack. The define helpers expect their object on top and leave
 * it there, so calls can follow one another; the magic number they attach lets one C function
 * serve several members.
 */
#include "platform/html/script_binding_helpers.h"

#include "platform/html/page_scripts.h"
#include "platform/html/script_values.h"
#include "platform/text/ascii_case.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace plat::binding {

HtmlPageScripts& Scripts(duk_context* ctx)
{
    return HtmlPageScripts::Of(ctx);
}

// A number argument without calling into script (valueOf may throw while
// C++ objects are alive): numbers, numeric text and booleans; else 0.
int IntArgument(duk_context* ctx, int index)
{
    if (duk_is_number(ctx, index)) {
        double value = duk_get_number(ctx, index);
        // NaN and the infinities give 0. Clamping comes before the cast because converting a
        // double outside int's range is undefined; 3e9 becomes 2147483647.
        return std::isfinite(value) ? int(std::clamp(value, -2147483648.0, 2147483647.0)) : 0;
    }
    if (duk_is_boolean(ctx, index))
        return duk_get_boolean(ctx, index) ? 1 : 0;
    if (!duk_is_string(ctx, index))
        return 0;
    std::u16string text = ReadUtf16(ctx, index);
    size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = i < text.size() && text[i] == u'-';
    i += negative;
    long long value = 0;
    // The bound is tested before each digit, so value stays below 21474836480 and cannot overflow.
    // Reading ends at the first other character: " -12px" gives -12, and "abc" gives 0.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 2147483648LL; ++i)
        value = value * 10 + (text[i] - u'0');
    return int(std::clamp(negative ? -value : value, -2147483648LL, 2147483647LL));
}

HtmlElementPtr ThisElement(duk_context* ctx)
{
    duk_push_this(ctx);
    HtmlElementPtr element = Scripts(ctx).ElementAt(-1);
    duk_pop(ctx);
    return element;
}

duk_ret_t ThrowError(duk_context* ctx, const char* message)
{
    duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", message);
    return duk_throw(ctx);
}

void PushElements(duk_context* ctx, const std::vector<HtmlElement*>& elements)
{
    duk_push_array(ctx);
    duk_uarridx_t i = 0;
    for (HtmlElement* element : elements) {
        Scripts(ctx).PushElement(element);
        duk_put_prop_index(ctx, -2, i++);
    }
}

std::vector<HtmlElement*> ElementsByTag(HtmlElement& root, std::u16string_view tag, bool includeRoot)
{
    std::u16string lower = AsciiLowered(tag);
    std::vector<HtmlElement*> found;
    ForEachElement(root, [&](HtmlElement& element) {
        if ((includeRoot || &element != &root) && (lower == u"*" || element.TagName() == lower))
            found.push_back(&element);
        return true;
    });
    return found;
}

void DefineAccessor(duk_context* ctx, const char* name, duk_c_function get, duk_c_function set, int magic)
{
    duk_push_string(ctx, name);
    duk_push_c_function(ctx, get, 0);
    duk_set_magic(ctx, -1, magic);
    duk_uint_t flags = DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_CLEAR_CONFIGURABLE;
    if (set) {
        duk_push_c_function(ctx, set, 1);
        duk_set_magic(ctx, -1, magic);
        flags |= DUK_DEFPROP_HAVE_SETTER;
    }
    // The index must reach the object below what was pushed: name, getter and setter put it at -4,
    // name and getter alone at -3. The call takes them all off again.
    duk_def_prop(ctx, set ? -4 : -3, flags);
}

void DefineMethod(duk_context* ctx, const char* name, duk_c_function fn, int nargs, int magic)
{
    duk_push_c_function(ctx, fn, nargs);
    duk_set_magic(ctx, -1, magic);
    duk_put_prop_string(ctx, -2, name);
}

HtmlElementPtr TargetElement(duk_context* ctx, int target)
{
    duk_get_prop_string(ctx, target, kTarget);
    HtmlElementPtr element = Scripts(ctx).ElementAt(-1);
    duk_pop(ctx);
    return element;
}

void PushProxy(duk_context* ctx, duk_c_function get, duk_c_function set)
{
    // [.. target]
    duk_push_object(ctx);
    duk_push_c_function(ctx, get, 3);
    duk_put_prop_string(ctx, -2, "get");
    if (set) {
        duk_push_c_function(ctx, set, 4);
        duk_put_prop_string(ctx, -2, "set");
    }
    // Takes the target and the handler object off the stack and leaves the proxy in their place.
    duk_push_proxy(ctx, 0);
}

bool IsIndex(duk_context* ctx, int index, duk_uarridx_t& value)
{
    if (duk_is_number(ctx, index)) {
        double number = duk_get_number(ctx, index);
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        if (!(number >= 0 && number < 1e9) || number != std::floor(number))
            return false;
        value = duk_uarridx_t(number);
        return true;
    }
    if (!duk_is_string(ctx, index))
        return false;
    std::u16string key = ReadUtf16(ctx, index);
    // Nine digits give at most 999999999, which fits 32 bits and matches the 1e9 limit for numbers
    // above.
    if (key.empty() || key.size() > 9)
        return false;
    value = 0;
    for (char16_t c : key) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + duk_uarridx_t(c - u'0');
    }
    return true;
}


} // namespace plat::binding
