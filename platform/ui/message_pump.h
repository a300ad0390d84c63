// Message loops. Every loop of the layer (the application's, each modal
// dialog's, and those that the controls run, such as a popup menu's) takes
// messages the same way: the message is first offered to the
// pre-translation (the application's PreTranslateMessage, which by
// default walks the window tree: the PreTranslateMessage of the message's
// window, then of each parent up to its top-level window); what nobody eats
// is translated (TranslateMessage) and dispatched.
#pragma once

#include "platform/ui/ui_types.h"

#include <functional>

namespace plat {

bool PreTranslateThreadMessage(MSG* msg);

// Takes one message (waiting for it) and handles it; false when it took
// WM_QUIT, whose exit code goes to *exitCode.
bool PumpMessage(int* exitCode = nullptr);

// Handles messages until done() is true. A WM_QUIT ends it with false and
// is posted again, so that every loop outside it ends as well.
bool RunModalLoop(const std::function<bool()>& done);

} // namespace plat
