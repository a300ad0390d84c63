/*
 * Runs one page's scripts and carries events between the page's elements, its hosted controls and
 * the script engine. Script functions are kept in tables in the engine's heap stash, by element
 * serial, by timer id or in a list for control events, and C++ fetches them from there to call
 * them. PushElement gives an element one lasting script object, and ElementAt leads from that
 * object back to the element through a weak pointer. Much of the code works on the Duktape value
 * stack, so each path through a method has to leave that stack as its callers expect. Entry points
 * that run script finish with ReleaseDeadWrappers, since script may have dropped elements.
 */
#include "platform/html/page_scripts.h"

#include "platform/html/hosted_control.h"
#include "platform/html/html_form_fields.h"
#include "platform/html/script_bindings.h"
#include "platform/html/script_values.h"
#include "platform/text/ascii_case.h"
#include "platform/text/utf_conversion.h"

#include <duktape.h>

#include <string>

namespace plat {
namespace {

// The same key names an element in the wrapper table and in the handler table, so both entries can
// be deleted by serial after the element is gone.
std::string KeyOf(uint64_t serial)
{
    return std::to_string(serial);
}

// Leaves exactly one value on the stack: the stash itself is removed from beneath the entry.
void PushStashEntry(duk_context* ctx, const char* name)
{
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, name);
    duk_remove(ctx, -2);
}

// Names the source of an error for the log, for example "onclick of <a id=next>".
std::string OriginOf(const HtmlElement& element, std::u16string_view what)
{
    std::string origin = Utf16ToUtf8(what) + " of <" + Utf16ToUtf8(element.TagName());
    std::u16string id = element.Id();
    if (!id.empty())
        origin += " id=" + Utf16ToUtf8(id);
    return origin + ">";
}

bool IsScriptLanguage(const HtmlElement& script)
{
    std::u16string language = AsciiLowered(script.GetAttributeText(u"language").value_or(std::u16string()));
    std::u16string type = AsciiLowered(script.GetAttributeText(u"type").value_or(std::u16string()));
    // A missing attribute reads as empty and is accepted. The language is matched by its
    // beginning, so "JavaScript1.2" passes, while the type must match in full; a block runs when
    // both pass.
    bool languageOk = language.empty() || language.starts_with(u"javascript") || language.starts_with(u"jscript");
    bool typeOk = type.empty() || type == u"text/javascript" || type == u"text/jscript"
        || type == u"application/javascript" || type == u"application/x-javascript";
    return languageOk && typeOk;
}

// "AddDatum(h, n)" -> name "AddDatum", parameters "h, n"; nothing when the
// parameters are no list of names.
bool SplitEventSignature(std::u16string_view text, std::u16string& name, std::u16string& params)
{
    size_t open = text.find(u'(');
    std::u16string_view head = open == std::u16string_view::npos ? text : text.substr(0, open);
    while (!head.empty() && head.back() == u' ')
        head.remove_suffix(1);
    while (!head.empty() && head.front() == u' ')
        head.remove_prefix(1);
    if (head.empty())
        return false;
    name = std::u16string(head);
    params.clear();
    if (open == std::u16string_view::npos)
        return true;
    size_t close = text.find(u')', open);
    if (close == std::u16string_view::npos)
        return false;
    // The parameters become source text of the compiled function, so anything but names, commas
    // and spaces is refused. Text after the ')' is ignored.
    for (char16_t c : text.substr(open + 1, close - open - 1)) {
        bool word = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'$';
        if (!word && c != u',' && c != u' ')
            return false;
        params += c;
    }
    return true;
}

} // namespace

IPageScriptHost::~IPageScriptHost() = default;

// The engine is given this object's address, from which Of() finds the way back for a callback, so
// the object must stay where it is. The bindings are installed in the body, when all members
// exist.
HtmlPageScripts::HtmlPageScripts(std::shared_ptr<HtmlDocument> document, IPageScriptHost& host)
    : m_engine(this)
    , m_document(std::move(document))
    , m_host(host)
{
    InstallDomBindings(*this);
}

// Members are destroyed in reverse order of declaration, so the engine goes last, after the maps
// that hold pointers into its heap.
HtmlPageScripts::~HtmlPageScripts() = default;

HtmlPageScripts& HtmlPageScripts::Of(duk_context* ctx)
{
    return *static_cast<HtmlPageScripts*>(ScriptEngine::Host(ctx));
}

void HtmlPageScripts::ReportError(std::string_view origin, std::u16string_view message)
{
    m_engine.ReportError(origin, message);
}

bool HtmlPageScripts::Eval(std::u16string_view source, std::string_view origin)
{
    bool ok = m_engine.Eval(source, origin);
    ReleaseDeadWrappers();
    return ok;
}

void HtmlPageScripts::RunPageScripts()
{
    // Collected before the first one runs, because a script may change the tree. The shared
    // pointers keep the blocks alive until their turn.
    std::vector<HtmlElementPtr> scripts;
    for (const HtmlElementPtr& element : m_document->AllElements()) {
        if (element->Is(u"script") && IsScriptLanguage(*element))
            scripts.push_back(element);
    }
    duk_context* ctx = Context();
    for (const HtmlElementPtr& script : scripts) {
        std::optional<std::u16string> forId = script->GetAttributeText(u"for");
        std::optional<std::u16string> event = script->GetAttributeText(u"event");
        std::u16string body = script->TextContent();
        // Needs both attributes; a block with just one of them runs as a plain script. A handler
        // block is compiled and stored here, and runs when FireControlEvent finds it.
        if (forId && event) {
            std::u16string name;
            std::u16string params;
            if (!SplitEventSignature(*event, name, params)) {
                ReportError(OriginOf(*script, u"script"), u"event \"" + *event + u"\" names no handler");
                continue;
            }
            PushCompiledHandler(params, body, OriginOf(*script, u"script"));
            // PushCompiledHandler has already reported the error and left undefined, which must
            // still be popped.
            if (!duk_is_function(ctx, -1)) {
                duk_pop(ctx);
                continue;
            }
            PushStashEntry(ctx, stash::kForHandlers);
            duk_push_object(ctx);
            // Id and event name are stored in lower case because FireControlEvent lowers its own
            // before comparing.
            PushUtf16(ctx, AsciiLowered(*forId));
            duk_put_prop_string(ctx, -2, "id");
            PushUtf16(ctx, AsciiLowered(name));
            duk_put_prop_string(ctx, -2, "event");
            // The stack is [function, list, entry] here, so -3 is the function.
            duk_dup(ctx, -3);
            duk_put_prop_string(ctx, -2, "fn");
            // Appends the entry at index length: with two handlers stored, the new one gets index
            // 2. The pop after it removes the list and the function.
            duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(duk_get_length(ctx, -2)));
            duk_pop_2(ctx);
            continue;
        }
        // A file named by src replaces the block's inline text. If it cannot be loaded, the inline
        // text is not run in its place.
        if (std::optional<std::u16string> src = script->GetAttributeText(u"src")) {
            std::optional<std::u16string> text = m_host.LoadScriptFile(*src);
            if (!text) {
                ReportError(OriginOf(*script, u"script"), u"cannot load " + *src);
                continue;
            }
            body = std::move(*text);
        }
        // Calls the engine directly, not Eval(), so that dead wrappers are released once after the
        // last block.
        m_engine.Eval(body, OriginOf(*script, u"script"));
    }
    ReleaseDeadWrappers();
}

void HtmlPageScripts::FireLoad()
{
    duk_context* ctx = Context();
    duk_push_global_object(ctx);
    // Read after the page's blocks have had the chance to set it. A function found here wins, and
    // the BODY attribute is then not run.
    ScriptEngine::SafeGetProperty(ctx, -1, "onload");
    if (duk_is_function(ctx, -1)) {
        // The global object becomes `this`. Call replaces function, `this` and arguments with one
        // result, so two values remain to be popped: the result and the global object.
        duk_push_global_object(ctx);
        m_engine.Call(0, "window.onload");
        duk_pop_2(ctx);
        ReleaseDeadWrappers();
        return;
    }
    duk_pop_2(ctx);
    HtmlElement* body = m_document->Body();
    std::optional<std::u16string> onload = body ? body->GetAttributeText(u"onload") : std::nullopt;
    if (!onload)
        return;
    PushCompiledHandler(u"event", *onload, "onload of <body>");
    if (duk_is_function(ctx, -1)) {
        duk_push_global_object(ctx);
        m_engine.Call(0, "onload of <body>");
    }
    duk_pop(ctx);
    ReleaseDeadWrappers();
}

void HtmlPageScripts::PushCompiledHandler(std::u16string_view params, std::u16string_view body,
    std::string_view origin)
{
    duk_context* ctx = Context();
    PushStashEntry(ctx, stash::kFunction);
    PushUtf16(ctx, params);
    PushUtf16(ctx, body);
    // A protected construction from [constructor, parameters, body]: a syntax error comes back as
    // a value on the stack instead of unwinding through the C++ frames. Either way one value is
    // left for the caller, who must test it with duk_is_function.
    if (duk_pnew(ctx, 2) != 0) {
        duk_push_undefined(ctx);
        duk_swap_top(ctx, -2);
        // [undefined, error]: report it, keep undefined.
        duk_dup_top(ctx);
        std::u16string message = ReadUtf16(ctx, -1);
        duk_pop_2(ctx);
        ReportError(origin, message);
    }
}

void HtmlPageScripts::PushElement(HtmlElement* element)
{
    duk_context* ctx = Context();
    if (!element) {
        duk_push_null(ctx);
        return;
    }
    std::string key = KeyOf(element->Serial());
    PushStashEntry(ctx, stash::kWrappers);
    // An element met before gets the same script object again, so comparing two references with ==
    // works and properties that script added are still there.
    if (duk_get_prop_string(ctx, -1, key.c_str())) {
        duk_remove(ctx, -2);
        return;
    }
    duk_pop(ctx);
    duk_push_object(ctx);
    PushStashEntry(ctx, stash::kElementProto);
    duk_set_prototype(ctx, -2);
    if (HostedControl* control = element->Control()) {
        // A control without type information gets a plain element object. The index is passed as
        // an absolute one, which stays valid while further values are pushed.
        if (const InterfaceInfo* info = control->Object()->GetTypeInfo())
            DefineControlMembers(*this, duk_get_top_index(ctx), *info);
    }
    duk_dup_top(ctx);
    duk_put_prop_string(ctx, -3, key.c_str());
    duk_remove(ctx, -2);
    // The heap pointer can serve as a map key because Duktape does not move objects and the
    // wrapper table, filled just above, keeps this one reachable. The serial is stored beside the
    // weak pointer since an expired pointer can no longer supply it.
    void* heap = duk_get_heapptr(ctx, -1);
    m_wrappers[heap] = Wrapped{element->Serial(),
        std::static_pointer_cast<HtmlElement>(element->shared_from_this())};
    m_wrapperOf[element->Serial()] = heap;
}

// Null for a value that is no object, for an object that stands for no element, and for an element
// that is gone. Callers have to expect null even from a script object that worked earlier.
HtmlElementPtr HtmlPageScripts::ElementAt(int index) const
{
    duk_context* ctx = Context();
    if (!duk_is_object(ctx, index))
        return nullptr;
    auto found = m_wrappers.find(duk_get_heapptr(ctx, index));
    return found == m_wrappers.end() ? nullptr : found->second.element.lock();
}

void HtmlPageScripts::ReleaseDeadWrappers()
{
    duk_context* ctx = Context();
    for (auto it = m_wrappers.begin(); it != m_wrappers.end();) {
        // Everything held for the element goes together: its script object, its stored handlers
        // and both map records. A map record left behind could match a later script object that
        // gets the same heap address. Script that still holds the old object gets null from
        // ElementAt.
        if (!it->second.element.expired()) {
            ++it;
            continue;
        }
        std::string key = KeyOf(it->second.serial);
        PushStashEntry(ctx, stash::kWrappers);
        duk_del_prop_string(ctx, -1, key.c_str());
        duk_pop(ctx);
        PushStashEntry(ctx, stash::kHandlers);
        duk_del_prop_string(ctx, -1, key.c_str());
        duk_pop(ctx);
        m_wrapperOf.erase(it->second.serial);
        it = m_wrappers.erase(it);
    }
}

Variant HtmlPageScripts::ReadVariant(int index)
{
    if (HtmlElementPtr element = ElementAt(index))
        return Variant(m_host.ElementDispatch(element));
    return ReadPlainVariant(Context(), index);
}

void HtmlPageScripts::PushVariant(const Variant& value)
{
    // A dispatch value that is null, or that the host matches to no element, becomes script null.
    if (value.Vt() == VT_DISPATCH) {
        HtmlElementPtr element = value.Dispatch() ? m_host.ElementOfDispatch(value.Dispatch()) : nullptr;
        PushElement(element.get());
        return;
    }
    PushPlainVariant(Context(), value);
}

void HtmlPageScripts::RunHandler(HtmlElement& element, std::u16string_view name)
{
    // Stack on entry: [... event]
    duk_context* ctx = Context();
    std::string key = KeyOf(element.Serial());
    std::string property = Utf16ToUtf8(name);
    duk_idx_t base = duk_get_top(ctx);
    PushStashEntry(ctx, stash::kHandlers);
    // The chain stops at the first lookup that fails, so the number of values left on the stack
    // varies. That is why both branches below restore the height from `base`.
    bool stored = duk_get_prop_string(ctx, -1, key.c_str()) && duk_get_prop_string(ctx, -1, property.c_str())
        && duk_is_function(ctx, -1);
    if (stored) {
        // Puts the function where the handler table was and cuts off the rest, leaving [event,
        // function] as the other branch does.
        duk_replace(ctx, base);
        duk_set_top(ctx, base + 1);
    } else {
        duk_set_top(ctx, base);
        // Reached when script has assigned no function for this event, so an assigned handler
        // takes precedence over the attribute. The attribute's text is read and compiled on each
        // run and thus follows later changes to it.
        std::optional<std::u16string> text = element.GetAttributeText(name);
        if (!text)
            return;
        PushCompiledHandler(u"event", *text, OriginOf(element, name));
        if (!duk_is_function(ctx, -1)) {
            duk_pop(ctx);
            return;
        }
    }
    PushElement(&element);
    // The stack is [event, function, this], so -3 is the event, passed as the one argument.
    duk_dup(ctx, -3);
    m_engine.Call(1, OriginOf(element, name));
    // The boolean false alone cancels; a handler that returns nothing, or 0, leaves the event as
    // it is.
    if (duk_is_boolean(ctx, -1) && !duk_get_boolean(ctx, -1)) {
        // Script may have frozen the event object.
        duk_push_false(ctx);
        ScriptEngine::SafePutProperty(ctx, -3, kEventReturnValue);
    }
    duk_pop(ctx);
}

// The path must hold at least one element, as the first is the event's target. Before returning,
// it puts back the outer event, or undefined if there was none, so nested events each see their
// own window.event.
bool HtmlPageScripts::Dispatch(std::u16string_view type, const std::vector<HtmlElementPtr>& path)
{
    duk_context* ctx = Context();
    PushElement(path.front().get());
    PushEventObject(*this, type, -1);
    duk_remove(ctx, -2);
    // window.event for the handlers, and back to an outer event after.
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, stash::kEvent);
    duk_dup(ctx, -3);
    duk_put_prop_string(ctx, -3, stash::kEvent);
    duk_swap_top(ctx, -2);
    duk_pop(ctx);
    duk_swap_top(ctx, -2);
    // [outer event, event]
    std::u16string name = u"on" + std::u16string(type);
    for (const HtmlElementPtr& element : path) {
        RunHandler(*element, name);
        // Tested after the element's own handler has run, so cancelBubble keeps the event from the
        // parents and not from the element that set it.
        duk_get_prop_string(ctx, -1, kEventCancelBubble);
        bool stop = duk_to_boolean(ctx, -1);
        duk_pop(ctx);
        if (stop)
            break;
    }
    duk_get_prop_string(ctx, -1, kEventReturnValue);
    bool cancelled = duk_is_boolean(ctx, -1) && !duk_get_boolean(ctx, -1);
    duk_pop_2(ctx);
    duk_push_heap_stash(ctx);
    duk_swap_top(ctx, -2);
    duk_put_prop_string(ctx, -2, stash::kEvent);
    duk_pop(ctx);
    return !cancelled;
}

bool HtmlPageScripts::Click(const HtmlElementPtr& element)
{
    // A missing element and too deep a nesting give false as well, with no handler run. With a
    // limit of 16, a seventeenth event nested in the others is dropped.
    if (!element || m_eventDepth >= kMaxEventDepth)
        return false;
    ++m_eventDepth;
    // The way to the root is fixed before any handler runs. The shared pointers keep its elements
    // alive even if a handler takes them out of the tree.
    std::vector<HtmlElementPtr> path;
    for (HtmlElement* up = element.get(); up; up = up->Parent())
        path.push_back(std::static_pointer_cast<HtmlElement>(up->shared_from_this()));

    FieldKind kind = FieldKindOf(*element);
    bool toggles = kind == FieldKind::Checkbox || kind == FieldKind::Radio;
    bool wasChecked = IsChecked(*element);
    // The state changes before the handlers run, so that they read the new one; a cancelled click
    // puts the old one back below.
    if (kind == FieldKind::Checkbox)
        SetChecked(*element, !wasChecked);
    else if (kind == FieldKind::Radio)
        SetChecked(*element, true);

    bool proceed = Dispatch(u"click", path);
    if (!proceed) {
        if (toggles)
            SetChecked(*element, wasChecked);
    } else if (toggles && IsChecked(*element) != wasChecked) {
        // Compared after the handlers: if one of them set the box back, nothing has changed and no
        // "change" is fired. This event goes to the element alone, without its parents, and its
        // result is not used.
        Dispatch(u"change", {element});
    } else {
        // The nearest anchor decides: if it has no href, the walk still ends there and nothing is
        // loaded. A checkbox whose state changed does not get here, so it does not follow a link
        // around it.
        for (const HtmlElementPtr& up : path) {
            if (!up->Is(u"a"))
                continue;
            if (std::optional<std::u16string> href = up->GetAttributeText(u"href"))
                m_host.NavigateFromPage(*href);
            break;
        }
    }
    --m_eventDepth;
    ReleaseDeadWrappers();
    return proceed;
}

// Takes the same path and depth limit as Click, but ignores whether a handler cancelled the event.
void HtmlPageScripts::FireEvent(const HtmlElementPtr& element, std::u16string_view type)
{
    if (!element || m_eventDepth >= kMaxEventDepth)
        return;
    ++m_eventDepth;
    std::vector<HtmlElementPtr> path;
    for (HtmlElement* up = element.get(); up; up = up->Parent())
        path.push_back(std::static_pointer_cast<HtmlElement>(up->shared_from_this()));
    Dispatch(type, path);
    --m_eventDepth;
    ReleaseDeadWrappers();
}

void HtmlPageScripts::FireControlEvent(HtmlElement& object, std::u16string_view event,
    std::span<const Variant> args)
{
    if (m_eventDepth >= kMaxEventDepth)
        return;
    ++m_eventDepth;
    // The caller passes a plain reference, and a handler may remove the element; this pointer
    // keeps it valid for the handlers that follow.
    HtmlElementPtr keep = std::static_pointer_cast<HtmlElement>(object.shared_from_this());
    std::u16string id = AsciiLowered(object.Id());
    std::u16string name = AsciiLowered(event);
    std::string origin = OriginOf(object, u"event " + std::u16string(event));
    duk_context* ctx = Context();
    // The handlers as they are now; a handler that adds another does not
    // run it for this event.
    PushStashEntry(ctx, stash::kForHandlers);
    duk_uarridx_t count = static_cast<duk_uarridx_t>(duk_get_length(ctx, -1));
    for (duk_uarridx_t i = 0; i < count; ++i) {
        duk_get_prop_index(ctx, -1, i);
        duk_get_prop_string(ctx, -1, "id");
        bool forThis = ReadUtf16(ctx, -1) == id;
        duk_pop(ctx);
        duk_get_prop_string(ctx, -1, "event");
        forThis = forThis && ReadUtf16(ctx, -1) == name;
        duk_pop(ctx);
        if (!forThis) {
            duk_pop(ctx);
            continue;
        }
        // The stack is [list, entry, function]; the element becomes `this` and the event's values
        // become the arguments. No event object is made, and the result is dropped together with
        // the entry.
        duk_get_prop_string(ctx, -1, "fn");
        PushElement(&object);
        for (const Variant& arg : args)
            PushVariant(arg);
        m_engine.Call(static_cast<int>(args.size()), origin);
        duk_pop_2(ctx);
    }
    duk_pop(ctx);
    --m_eventDepth;
    ReleaseDeadWrappers();
}

void HtmlPageScripts::AdvanceTime(uint64_t ms)
{
    duk_context* ctx = Context();
    uint64_t until = m_timers.Now() + ms;
    // The queue is asked anew after each callback, so a timer that a callback sets can still run
    // in this call if it falls due by `until`. The cap bounds that: after 10000 runs the loop ends
    // even with timers due.
    for (int runs = 0; runs < kMaxTimerRuns; ++runs) {
        std::optional<uint32_t> id = m_timers.PopDue(until);
        if (!id)
            break;
        std::string key = std::to_string(*id);
        PushStashEntry(ctx, stash::kTimers);
        duk_get_prop_string(ctx, -1, key.c_str());
        // Deleted before the callback runs, so the table holds no entry for a timer that has
        // fired. The function stays reachable through the stack.
        duk_del_prop_string(ctx, -2, key.c_str());
        duk_remove(ctx, -2);
        if (duk_is_function(ctx, -1)) {
            duk_push_global_object(ctx);
            m_engine.Call(0, "setTimeout");
            // Both a function and a text to evaluate are accepted. An entry that is neither, such
            // as one no longer in the table, is dropped without an error.
            duk_pop(ctx);
        } else if (duk_is_string(ctx, -1)) {
            std::u16string code = ReadUtf16(ctx, -1);
            duk_pop(ctx);
            m_engine.Eval(code, "setTimeout");
        } else {
            duk_pop(ctx);
        }
    }
    m_timers.AdvanceTo(until);
    ReleaseDeadWrappers();
}

} // namespace plat
