#include "platform/ui/x11_display.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace plat {

namespace {

// Never destroyed: the lost displays stay reachable to the end.
struct LostDisplays {
    std::mutex mutex;
    std::unordered_set<Display*> displays;
};

LostDisplays& Lost()
{
    static LostDisplays* lost = new LostDisplays();
    return *lost;
}
std::atomic<int> g_errorsSeen { 0 };
constexpr int kErrorsToReport = 10;

int ReportError(Display* display, XErrorEvent* error)
{
    if (g_errorsSeen.fetch_add(1) < kErrorsToReport) {
        char text[160] = {};
        XGetErrorText(display, error->error_code, text, sizeof text - 1);
        std::fprintf(stderr, "X11: request %d.%d failed: %s (resource 0x%lx); ignored\n", int(error->request_code),
            int(error->minor_code), text, error->resourceid);
    }
    return 0;
}

void MarkLost(Display* display, void*)
{
    {
        LostDisplays& lost = Lost();
        std::lock_guard lock(lost.mutex);
        lost.displays.insert(display);
    }
    std::fprintf(stderr, "X11: the connection to the display was lost\n");
}

// Xlib calls this before the exit handler; returning lets the exit handler
// run, which returns too, so the process goes on.
int IgnoreIoError(Display*)
{
    return 0;
}

} // namespace

Display* OpenX11Display(const std::string& name, std::string* error)
{
    static const bool threadsReady = [] {
        XInitThreads();
        XSetErrorHandler(ReportError);
        XSetIOErrorHandler(IgnoreIoError);
        return true;
    }();
    (void)threadsReady;
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!display) {
        if (error) {
            const char* shown = name.empty() ? XDisplayName(nullptr) : name.c_str();
            *error = std::string("cannot open the X display \"") + (shown ? shown : "") + "\"";
        }
        return nullptr;
    }
    XSetIOErrorExitHandler(display, MarkLost, nullptr);
    return display;
}

bool X11DisplayLost(Display* display)
{
    LostDisplays& lost = Lost();
    std::lock_guard lock(lost.mutex);
    return lost.displays.count(display) != 0;
}

void CloseX11Display(Display* display)
{
    if (!display || X11DisplayLost(display))
        return; // kept in the lost set: Xlib cannot free it safely any more
    XCloseDisplay(display);
}

int X11ErrorsSeen()
{
    return g_errorsSeen.load();
}

Atom InternX11Atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

} // namespace plat
