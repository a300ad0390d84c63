// Connections to an X server, shared by the X11 window backend and the X11
// clipboard. Include after every other header: Xlib defines macros (None,
// Status, Success, Bool...) that would clash with names of ours.
//
// Protocol errors do not end the process: requests on windows of other
// programs (a clipboard requestor that went away, a focus change on a window
// the window manager has not mapped yet) may fail, and such a failure is
// reported on stderr (the first few only) and otherwise ignored. A lost
// connection (the server went away) marks the display lost instead of
// exiting; from then on the owner stops using it.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace plat {

// The display of that name (empty: $DISPLAY), usable from several threads.
// Null with *error set when it cannot be opened.
Display* OpenX11Display(const std::string& name, std::string* error);
// True once the connection broke. From then on no Xlib call may be made
// on the display: with threads enabled, Xlib would wait for ever on the
// locks of the failed request.
bool X11DisplayLost(Display* display);
// Closes the connection. A lost one is only left alone (and stays known
// here, so that its memory is not a leak).
void CloseX11Display(Display* display);

// How many protocol errors the process has seen on all its connections.
int X11ErrorsSeen();

// An atom by name, made when missing.
Atom InternX11Atom(Display* display, const char* name);

} // namespace plat
