// The script objects of the page around its elements: document,
// document.all, window, location, timers and event objects.
//
// Functions here are called by the engine and must not let C++ objects
// that own memory be skipped by an error the engine throws: they read their
// arguments with the non-throwing readers, do their C++ work in a scope,
// and throw (ThrowError) only after that scope has ended.
#include "platform/html/page_scripts.h"
#include "platform/html/script_binding_helpers.h"
#include "platform/html/script_bindings.h"
#include "platform/html/script_values.h"

#include <duktape.h>

#include <algorithm>
#include <string>

namespace plat {
namespace {

using namespace binding;

// document.all.item(id[, index]) and item(n).
duk_ret_t AllItem(duk_context* ctx)
{
    HtmlElementPtr found;
    {
        const auto& document = Scripts(ctx).Document();
        if (duk_is_number(ctx, 0)) {
            std::vector<HtmlElementPtr> all = document->AllElements();
            // A negative number, NaN or one past the end leaves found null. A fraction is cut off,
            // so 1.7 picks element 1.
            double n = duk_get_number(ctx, 0);
            if (n >= 0 && n < double(all.size()))
                found = all[size_t(n)];
        } else {
            // With an id, the optional second argument is the index handed to the lookup, 0 when
            // it is absent or not a number. The range test also refuses NaN and keeps the cast to
            // size_t defined.
            double index = duk_is_number(ctx, 1) ? duk_get_number(ctx, 1) : 0;
            if (index >= 0 && index < 1e9)
                found = document->FindElementById(ReadUtf16(ctx, 0), size_t(index));
        }
        Scripts(ctx).PushElement(found.get());
    }
    return 1;
}

duk_ret_t AllTags(duk_context* ctx)
{
    // The root counts as a match here, so tags("*") includes the root element itself.
    PushElements(ctx, ElementsByTag(Scripts(ctx).Document()->Root(), ReadUtf16(ctx, 0), true));
    return 1;
}

// The get trap of document.all, called with the target, the key and the receiver. Keys are tried
// in a fixed order: array index, then the built-in names, then element ids. An element whose id is
// "length" is therefore not found through this property, though item("length") still looks it up.
duk_ret_t AllGet(duk_context* ctx)
{
    const auto& document = Scripts(ctx).Document();
    duk_uarridx_t index = 0;
    if (IsIndex(ctx, 1, index)) {
        std::vector<HtmlElementPtr> all = document->AllElements();
        // The list is built afresh on each read, so an index follows the current tree. The bounds
        // test comes first because an index can be as large as 999999999.
        Scripts(ctx).PushElement(index < all.size() ? all[index].get() : nullptr);
        return 1;
    }
    if (!duk_is_string(ctx, 1))
        return 0;
    std::u16string name = ReadUtf16(ctx, 1);
    if (name == u"item") {
        duk_push_c_function(ctx, &AllItem, DUK_VARARGS);
    } else if (name == u"tags") {
        duk_push_c_function(ctx, &AllTags, 1);
    } else if (name == u"length") {
        duk_push_uint(ctx, duk_uint_t(document->AllElements().size()));
    } else {
        HtmlElementPtr element = document->FindElementById(name);
        // Returning 0 makes the property undefined, so script can test document.all.someId for
        // existence.
        if (!element)
            return 0;
        Scripts(ctx).PushElement(element.get());
    }
    return 1;
}

// ----- document, window, location, events -----

duk_ret_t GetElementById(duk_context* ctx)
{
    HtmlElementPtr element = Scripts(ctx).Document()->FindElementById(ReadUtf16(ctx, 0));
    Scripts(ctx).PushElement(element.get());
    return 1;
}

duk_ret_t CreateElement(duk_context* ctx)
{
    // Also the IE form createElement("<OPTION>").
    std::u16string tag = ReadUtf16(ctx, 0);
    // Needs more than the two brackets, so "<>" is passed on unchanged. "<OPTION>" has 8
    // characters, and the 6 between the brackets remain.
    if (tag.size() > 2 && tag.front() == u'<' && tag.back() == u'>')
        tag = tag.substr(1, tag.size() - 2);
    HtmlElementPtr element = Scripts(ctx).Document()->CreateElement(tag);
    Scripts(ctx).PushElement(element.get());
    return 1;
}

duk_ret_t DocumentElementsByTagName(duk_context* ctx)
{
    PushElements(ctx, ElementsByTag(Scripts(ctx).Document()->Root(), ReadUtf16(ctx, 0), true));
    return 1;
}

// These values are the magic numbers that InstallDocument gives to the accessors served by
// GetDocumentProperty.
enum DocumentProperty { kBody, kDocumentElement };

duk_ret_t GetDocumentProperty(duk_context* ctx)
{
    const auto& document = Scripts(ctx).Document();
    if (duk_get_current_magic(ctx) == kBody)
        Scripts(ctx).PushElement(document->Body());
    else
        Scripts(ctx).PushElement(&document->Root());
    return 1;
}

// Serves as the setter of location and href and as assign, replace and navigate. That works
// because each of them receives the address as argument 0.
duk_ret_t Navigate(duk_context* ctx)
{
    Scripts(ctx).Host().NavigateFromPage(ReadUtf16(ctx, 0));
    return 0;
}

duk_ret_t GetHref(duk_context* ctx)
{
    PushUtf16(ctx, Scripts(ctx).Host().LocationUrl());
    return 1;
}

// Leaves a new location object on the stack at each call. It holds no address of its own: href and
// toString ask the host when they are read, so an object that script has kept still reports the
// current address.
void PushLocation(duk_context* ctx)
{
    duk_push_object(ctx);
    DefineAccessor(ctx, "href", &GetHref, &Navigate, 0);
    DefineMethod(ctx, "assign", &Navigate, 1);
    DefineMethod(ctx, "replace", &Navigate, 1);
    DefineMethod(ctx, "toString", &GetHref, 0);
}

duk_ret_t GetLocation(duk_context* ctx)
{
    PushLocation(ctx);
    return 1;
}

duk_ret_t GetCurrentEvent(duk_context* ctx)
{
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, stash::kEvent);
    // Outside a dispatch the stash may have no event, and script then sees null. The null is
    // pushed above the undefined value, and only the top of the stack is returned.
    if (duk_is_undefined(ctx, -1))
        duk_push_null(ctx);
    return 1;
}

duk_ret_t SetTimeout(duk_context* ctx)
{
    double delay = duk_is_number(ctx, 1) ? duk_get_number(ctx, 1) : 0;
    // The negated test turns NaN as well as negative delays into 0. The cap below then keeps the
    // cast to uint32_t in range.
    if (!(delay >= 0))
        delay = 0;
    delay = std::min(delay, 2147483647.0);
    // Anything but a function is kept as text. The conversion can run the page's own toString and
    // throw, so it comes before the timer is added and while no C++ object is alive here; a throw
    // then leaves no timer without an entry in the stash.
    if (!duk_is_function(ctx, 0))
        duk_to_string(ctx, 0);
    uint32_t id = Scripts(ctx).Timers().Add(static_cast<uint32_t>(delay));
    // An id of 0 means that no timer was added. Nothing is stored then, and script receives the 0.
    if (id != 0) {
        duk_push_heap_stash(ctx);
        duk_get_prop_string(ctx, -1, stash::kTimers);
        duk_dup(ctx, 0);
        duk_put_prop_index(ctx, -2, id);
        duk_pop_2(ctx);
    }
    duk_push_uint(ctx, id);
    return 1;
}

duk_ret_t ClearTimeout(duk_context* ctx)
{
    double id = duk_is_number(ctx, 0) ? duk_get_number(ctx, 0) : 0;
    // The range is checked before the casts. A missing or non-numeric id has become 0 and is
    // ignored, as is NaN.
    if (id >= 1 && id <= double(UINT32_MAX)) {
        Scripts(ctx).Timers().Cancel(uint32_t(id));
        duk_push_heap_stash(ctx);
        duk_get_prop_string(ctx, -1, stash::kTimers);
        // Drops the stash's reference to the handler, so that a cancelled timer does not keep the
        // function and what it closes over alive.
        duk_del_prop_index(ctx, -1, duk_uarridx_t(id));
    }
    return 0;
}

// returnValue and cancelBubble, magic 0 and 1, kept in hidden properties.
duk_ret_t GetEventFlag(duk_context* ctx)
{
    duk_push_this(ctx);
    // The flag is read from the event object itself, where PushEventObject put it. The prototype
    // holds only the accessors.
    duk_get_prop_string(ctx, -1, duk_get_current_magic(ctx) == 0 ? kEventReturnValue : kEventCancelBubble);
    return 1;
}

duk_ret_t SetEventFlag(duk_context* ctx)
{
    duk_push_this(ctx);
    duk_push_boolean(ctx, duk_to_boolean(ctx, 0));
    duk_put_prop_string(ctx, -2, duk_get_current_magic(ctx) == 0 ? kEventReturnValue : kEventCancelBubble);
    return 0;
}

// preventDefault() and stopPropagation(), magic 0 and 1.
duk_ret_t EventMethod(duk_context* ctx)
{
    int magic = duk_get_current_magic(ctx);
    duk_push_this(ctx);
    // One expression gives both values: preventDefault has magic 0 and stores false in
    // returnValue, stopPropagation has magic 1 and stores true in cancelBubble.
    duk_push_boolean(ctx, magic == 1);
    duk_put_prop_string(ctx, -2, magic == 0 ? kEventReturnValue : kEventCancelBubble);
    return 0;
}

// Builds the prototype that event objects share and keeps it in the stash as "eventProto". It must
// run before the first PushEventObject, which fetches it from there.
void InstallEventPrototype(duk_context* ctx)
{
    duk_push_heap_stash(ctx);
    duk_push_object(ctx);
    DefineAccessor(ctx, "returnValue", &GetEventFlag, &SetEventFlag, 0);
    DefineAccessor(ctx, "cancelBubble", &GetEventFlag, &SetEventFlag, 1);
    DefineMethod(ctx, "preventDefault", &EventMethod, 0, 0);
    DefineMethod(ctx, "stopPropagation", &EventMethod, 0, 1);
    duk_put_prop_string(ctx, -2, "eventProto");
    duk_pop(ctx);
}

void InstallDocument(duk_context* ctx)
{
    duk_push_global_object(ctx);
    duk_push_object(ctx);
    DefineMethod(ctx, "getElementById", &GetElementById, 1);
    DefineMethod(ctx, "createElement", &CreateElement, 1);
    DefineMethod(ctx, "getElementsByTagName", &DocumentElementsByTagName, 1);
    DefineAccessor(ctx, "body", &GetDocumentProperty, nullptr, kBody);
    DefineAccessor(ctx, "documentElement", &GetDocumentProperty, nullptr, kDocumentElement);
    DefineAccessor(ctx, "location", &GetLocation, &Navigate, 0);
    // The proxy's target is an empty object, because AllGet answers from the document and not from
    // the target.
    duk_push_object(ctx);
    PushProxy(ctx, &AllGet, nullptr);
    duk_put_prop_string(ctx, -2, "all");
    duk_put_prop_string(ctx, -2, "document");
    duk_pop(ctx);
}

// Puts the page's functions on the global object. Since window and self are that same object,
// setTimeout and window.setTimeout are one function, and a script's global variables are also
// properties of window.
void InstallWindow(duk_context* ctx)
{
    duk_push_global_object(ctx);
    duk_push_global_object(ctx);
    duk_put_prop_string(ctx, -2, "window");
    duk_push_global_object(ctx);
    duk_put_prop_string(ctx, -2, "self");
    DefineAccessor(ctx, "location", &GetLocation, &Navigate, 0);
    DefineAccessor(ctx, "event", &GetCurrentEvent, nullptr, 0);
    DefineMethod(ctx, "navigate", &Navigate, 1);
    DefineMethod(ctx, "setTimeout", &SetTimeout, DUK_VARARGS);
    DefineMethod(ctx, "clearTimeout", &ClearTimeout, 1);
    duk_pop(ctx);
}

} // namespace

void PushEventObject(HtmlPageScripts& scripts, std::u16string_view type, int source)
{
    duk_context* ctx = scripts.Context();
    // A relative index such as -1 would point at another value after the pushes below, so it is
    // made absolute first. With three values on the stack, -1 becomes 2.
    source = duk_normalize_index(ctx, source);
    duk_push_object(ctx);
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, "eventProto");
    // Removes the stash from under the prototype, so that the event object is at -2 for the next
    // call.
    duk_remove(ctx, -2);
    duk_set_prototype(ctx, -2);
    PushUtf16(ctx, type);
    duk_put_prop_string(ctx, -2, "type");
    duk_dup(ctx, source);
    duk_put_prop_string(ctx, -2, "srcElement");
    duk_dup(ctx, source);
    duk_put_prop_string(ctx, -2, "target");
    // Both flags start at the values that mean no objection: the default action goes ahead and the
    // event bubbles.
    duk_push_true(ctx);
    duk_put_prop_string(ctx, -2, kEventReturnValue);
    duk_push_false(ctx);
    duk_put_prop_string(ctx, -2, kEventCancelBubble);
}

// Sets up a page's script environment. The stash containers come first because later calls, such
// as setTimeout and the handler properties, store into them without checking that they exist. It
// should run before any page script, so that the stashed Function is the engine's own and not one
// that a page has assigned.
void InstallDomBindings(HtmlPageScripts& scripts)
{
    duk_context* ctx = scripts.Context();
    duk_push_heap_stash(ctx);
    for (const char* name : {stash::kWrappers, stash::kHandlers, stash::kTimers}) {
        duk_push_object(ctx);
        duk_put_prop_string(ctx, -2, name);
    }
    duk_push_array(ctx);
    duk_put_prop_string(ctx, -2, stash::kForHandlers);
    duk_get_global_string(ctx, "Function");
    duk_put_prop_string(ctx, -2, stash::kFunction);
    duk_pop(ctx);
    InstallElementPrototype(ctx);
    InstallEventPrototype(ctx);
    InstallDocument(ctx);
    InstallWindow(ctx);
}

} // namespace plat

