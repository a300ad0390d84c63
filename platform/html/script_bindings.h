// The script objects of a page (inside the browser engine): the element
// prototype, document, window, location, collections and styles
// (script_dom_bindings.cpp), and the members of hosted controls
// (script_control_bindings.cpp).
//
// Everything the bindings keep lives in the heap stash under these keys.
#pragma once

#include "platform/com/interface_info.h"

#include <string_view>

struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace plat {

class HtmlPageScripts;

namespace stash {
inline constexpr char kWrappers[] = "wrappers";       // element serial -> script object
inline constexpr char kHandlers[] = "handlers";       // element serial -> {onclick: function, ...}
inline constexpr char kTimers[] = "timers";           // timer id -> function or text
inline constexpr char kForHandlers[] = "forHandlers"; // [{id, event, fn}] of <script for event>
inline constexpr char kElementProto[] = "elementProto";
inline constexpr char kFunction[] = "Function";       // the constructor, as the engine made it
inline constexpr char kEvent[] = "event";             // the event being dispatched
} // namespace stash

// Hidden properties of an event object, which script reaches only through
// returnValue, cancelBubble and the W3C methods.
inline constexpr char kEventReturnValue[] = "\xFF" "returnValue";
inline constexpr char kEventCancelBubble[] = "\xFF" "cancelBubble";

void InstallDomBindings(HtmlPageScripts& scripts);
// The prototype of every element's script object, in the stash.
void InstallElementPrototype(duk_context* ctx);
// Pushes a new event object of `type` whose source is the script object at
// `source`.
void PushEventObject(HtmlPageScripts& scripts, std::u16string_view type, int source);
// Defines the control's properties and methods on the object at `object`.
void DefineControlMembers(HtmlPageScripts& scripts, int object, const InterfaceInfo& members);

} // namespace plat
