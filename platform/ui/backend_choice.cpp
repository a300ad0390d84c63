/*
 * Maps the environment to a backend: ChosenUiBackend decides from the two strings alone, and
 * InstallUiBackendFromEnvironment reads them and acts. Choosing headless installs nothing and
 * leaves the current backend in place.
 */
#include "platform/ui/backend_choice.h"

#include "platform/ui/x11_backend.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace plat {

UiBackendKind ChosenUiBackend(const char* setting, const char* display)
{
    // getenv gives null for an unset variable, and a string_view must not be built from null.
    std::string_view s = setting ? setting : "";
    if (s == "x11")
        return UiBackendKind::X11;
    // An empty DISPLAY counts as unset.
    if (s == "auto")
        return display && *display ? UiBackendKind::X11 : UiBackendKind::Headless;
    if (!s.empty() && s != "headless")
        std::fprintf(stderr, "QVRO_UI_BACKEND=%s: expected x11, auto or headless; the screen is headless\n", setting);
    return UiBackendKind::Headless;
}

UiBackendKind InstallUiBackendFromEnvironment()
{
    if (ChosenUiBackend(std::getenv("QVRO_UI_BACKEND"), std::getenv("DISPLAY")) == UiBackendKind::Headless)
        return UiBackendKind::Headless;
    std::string error;
    if (UseX11Backend({}, &error))
        return UiBackendKind::X11;
    // Also reached with "auto", when DISPLAY is set but the display does not open.
    std::fprintf(stderr, "QVRO_UI_BACKEND: %s; the screen is headless\n", error.c_str());
    return UiBackendKind::Headless;
}

bool UseX11Backend(const std::string& displayName, std::string* error)
{
    std::shared_ptr<X11Backend> backend = X11Backend::Open(displayName, error);
    if (!backend)
        return false;
    SetUiBackend(std::move(backend));
    return true;
}

} // namespace plat
