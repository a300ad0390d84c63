// Which backend a program shows its windows on. Tests get the headless
// screen without asking; a program's entry calls
// InstallUiBackendFromEnvironment once, before it makes windows:
//   QVRO_UI_BACKEND=x11       the X11 backend on $DISPLAY
//   QVRO_UI_BACKEND=auto      X11 when DISPLAY is set, else headless
//   QVRO_UI_BACKEND=headless  or unset: the headless screen
// When X11 is asked for and the display cannot be opened, the reason goes
// to stderr and the headless screen stays.
#pragma once

#include <string>

namespace plat {

enum class UiBackendKind { Headless, X11 };

// What the setting asks for; a value it does not know is reported on
// stderr and asks for the headless screen.
UiBackendKind ChosenUiBackend(const char* setting, const char* display);

// Returns what was installed.
UiBackendKind InstallUiBackendFromEnvironment();

// Installs the X11 backend on that display (empty: $DISPLAY); false, with
// *error set, when it cannot be opened (the backend stays as it was).
bool UseX11Backend(const std::string& displayName, std::string* error);

} // namespace plat
