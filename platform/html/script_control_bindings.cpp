// The members of a hosted control on its OBJECT element's script object:
// each property of the control's interface as a property, each method as a
// function, called through the control's dispatch interface. Arguments are
// passed as script values convert (script_values.h); the control's own
// table converts them further to its parameter types, and a call it
// refuses is a script error.
#include "platform/html/hosted_control.h"
#include "platform/html/page_scripts.h"
#include "platform/html/script_bindings.h"
#include "platform/text/utf_conversion.h"

#include <duktape.h>

#include <cstdio>
#include <vector>

namespace plat {
namespace {

constexpr char kDispid[] = "\xFF" "dispid";

DISPID CurrentDispid(duk_context* ctx)
{
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, kDispid);
    DISPID id = duk_get_int(ctx, -1);
    duk_pop_2(ctx);
    return id;
}

DispatchPtr ThisControl(duk_context* ctx)
{
    duk_push_this(ctx);
    HtmlElementPtr element = HtmlPageScripts::Of(ctx).ElementAt(-1);
    duk_pop(ctx);
    HostedControl* control = element ? element->Control() : nullptr;
    return control ? control->Object() : nullptr;
}

duk_ret_t ThrowFailure(duk_context* ctx, HRESULT hr)
{
    duk_push_error_object(ctx, DUK_ERR_ERROR, "the control refused the call (0x%08x)",
        static_cast<unsigned>(static_cast<int32_t>(hr)));
    return duk_throw(ctx);
}

// Invokes the member with the arguments from `first` on and pushes its
// result.
duk_ret_t InvokeMember(duk_context* ctx, uint16_t kind, int first, int count)
{
    HRESULT hr = S_OK;
    {
        DispatchPtr control = ThisControl(ctx);
        if (!control)
            return 0;
        HtmlPageScripts& scripts = HtmlPageScripts::Of(ctx);
        std::vector<Variant> args;
        for (int i = 0; i < count; ++i)
            args.push_back(scripts.ReadVariant(first + i));
        Variant result;
        hr = control->Invoke(CurrentDispid(ctx), kind, args, kind == DISPATCH_PROPERTYPUT ? nullptr : &result);
        if (Succeeded(hr)) {
            scripts.PushVariant(result);
            return 1;
        }
    }
    return ThrowFailure(ctx, hr);
}

duk_ret_t CallMethod(duk_context* ctx)
{
    return InvokeMember(ctx, DISPATCH_METHOD, 0, duk_get_top(ctx));
}

duk_ret_t GetProperty(duk_context* ctx)
{
    return InvokeMember(ctx, DISPATCH_PROPERTYGET, 0, 0);
}

duk_ret_t PutProperty(duk_context* ctx)
{
    return InvokeMember(ctx, DISPATCH_PROPERTYPUT, 0, 1);
}

void PushMemberFunction(duk_context* ctx, duk_c_function fn, int nargs, DISPID id)
{
    duk_push_c_function(ctx, fn, nargs);
    duk_push_int(ctx, id);
    duk_put_prop_string(ctx, -2, kDispid);
}

} // namespace

void DefineControlMembers(HtmlPageScripts& scripts, int object, const InterfaceInfo& members)
{
    duk_context* ctx = scripts.Context();
    object = duk_normalize_index(ctx, object);
    for (const MemberInfo& member : members.Members()) {
        std::string name = Utf16ToUtf8(member.name);
        if (name.empty())
            continue;
        duk_push_lstring(ctx, name.data(), name.size());
        if (member.kinds & DISPATCH_METHOD) {
            PushMemberFunction(ctx, &CallMethod, DUK_VARARGS, member.id);
            duk_def_prop(ctx, object, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE);
            continue;
        }
        duk_uint_t flags = DUK_DEFPROP_SET_ENUMERABLE | DUK_DEFPROP_SET_CONFIGURABLE;
        if (member.kinds & DISPATCH_PROPERTYGET) {
            PushMemberFunction(ctx, &GetProperty, 0, member.id);
            flags |= DUK_DEFPROP_HAVE_GETTER;
        }
        if (member.kinds & DISPATCH_PROPERTYPUT) {
            PushMemberFunction(ctx, &PutProperty, 1, member.id);
            flags |= DUK_DEFPROP_HAVE_SETTER;
        }
        if (!(flags & (DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER))) {
            duk_pop(ctx);
            continue;
        }
        duk_def_prop(ctx, object, flags);
    }
}

} // namespace plat
