// The scripts of one page: its <script> blocks, inline event handlers,
// window.onload, setTimeout on the host's clock, the handlers of hosted
// controls' events (<script for="id" event="Name(args)">), and the script
// objects that stand for the page's elements, document and window.
//
// Events run synchronously: a click runs every onclick from the element up
// to the root (a handler that returns false, or sets event.returnValue to
// false, cancels the default action; event.cancelBubble stops the walk),
// then the default action: a checkbox keeps its new state and fires
// onchange, an anchor with HREF navigates.
//
// Elements are shared with script weakly: a script object of an element
// that left the page (its part of the tree was replaced) stays safe to use
// and does nothing. Elements a script created or took out of the tree are
// kept by the document until the page is replaced.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/html/html_document.h"
#include "platform/html/script_engine.h"
#include "platform/html/timer_queue.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace plat {

class IPageScriptHost {
public:
    virtual ~IPageScriptHost();

    // A navigation that the page asked for (a link, location, navigate()),
    // with its URL exactly as written.
    virtual void NavigateFromPage(const std::u16string& url) = 0;
    virtual std::u16string LocationUrl() const = 0;
    // The text of a script file that a <script src=…> names, when it may be
    // loaded.
    virtual std::optional<std::u16string> LoadScriptFile(std::u16string_view url) = 0;
    // The dispatch object of an element, for a value handed to a control.
    virtual DispatchPtr ElementDispatch(const HtmlElementPtr& element) = 0;
    // The element a dispatch object stands for, or null.
    virtual HtmlElementPtr ElementOfDispatch(const DispatchPtr& object) = 0;
};

class HtmlPageScripts {
public:
    // Nested events (a handler that clicks another element) go this deep.
    static constexpr int kMaxEventDepth = 16;
    // Timer callbacks one AdvanceTime runs at most (timers that set
    // themselves again at once cannot hold the host).
    static constexpr int kMaxTimerRuns = 10000;

    HtmlPageScripts(std::shared_ptr<HtmlDocument> document, IPageScriptHost& host);
    ~HtmlPageScripts();
    HtmlPageScripts(const HtmlPageScripts&) = delete;
    HtmlPageScripts& operator=(const HtmlPageScripts&) = delete;

    // The page's <script> blocks in document order (also the event handler
    // blocks with for/event), each on its own: an error ends only its block.
    void RunPageScripts();
    // window.onload, else the BODY's onload attribute.
    void FireLoad();

    // element.click(): false when a handler cancelled the default action.
    bool Click(const HtmlElementPtr& element);
    // An event without default action ("change"), bubbling as a click.
    void FireEvent(const HtmlElementPtr& element, std::u16string_view type);
    // The handlers of a control's event, by the OBJECT element's id and the
    // event's name (both ignoring case), with the event's arguments.
    void FireControlEvent(HtmlElement& object, std::u16string_view event, std::span<const Variant> args);

    bool Eval(std::u16string_view source, std::string_view origin);

    void AdvanceTime(uint64_t ms);
    std::optional<uint64_t> NextTimerDelay() const { return m_timers.NextDelay(); }

    const std::deque<std::u16string>& Errors() const { return m_engine.Errors(); }
    void ReportError(std::string_view origin, std::u16string_view message);
    // Lets go of the script objects of elements that no longer exist.
    void ReleaseDeadWrappers();

    // For the bindings (script_dom_bindings.cpp, script_control_bindings.cpp).
    duk_context* Context() const { return m_engine.Context(); }
    const std::shared_ptr<HtmlDocument>& Document() const { return m_document; }
    IPageScriptHost& Host() const { return m_host; }
    TimerQueue& Timers() { return m_timers; }
    // Pushes the script object of the element (null for none).
    void PushElement(HtmlElement* element);
    // The element the script object at `index` stands for, or null.
    HtmlElementPtr ElementAt(int index) const;
    // A value for a control: element objects become their dispatch objects.
    Variant ReadVariant(int index);
    void PushVariant(const Variant& value);
    // Pushes the function that runs the attribute's text as an event
    // handler (undefined when the text does not compile).
    void PushCompiledHandler(std::u16string_view params, std::u16string_view body, std::string_view origin);
    static HtmlPageScripts& Of(duk_context* ctx);

private:
    struct Wrapped {
        uint64_t serial;
        std::weak_ptr<HtmlElement> element;
    };

    // Runs the "on" + type handlers along the path; false when cancelled.
    bool Dispatch(std::u16string_view type, const std::vector<HtmlElementPtr>& path);
    void RunHandler(HtmlElement& element, std::u16string_view name);

    ScriptEngine m_engine;
    std::shared_ptr<HtmlDocument> m_document;
    IPageScriptHost& m_host;
    TimerQueue m_timers;
    std::unordered_map<void*, Wrapped> m_wrappers;
    std::unordered_map<uint64_t, void*> m_wrapperOf;
    int m_eventDepth = 0;
};

} // namespace plat
