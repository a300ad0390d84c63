/*
 * Keeps the one current backend of the process in a shared pointer under a mutex. A headless
 * backend is made when null is installed or when one is first asked for, and its screen is passed
 * to SetScreenInfo on either path. The notify functions forward window changes to the current
 * backend, whose base class ignores them by default.
 */
#include "platform/ui/backend.h"

#include "platform/ui/headless_backend.h"
#include "platform/ui/window_registry.h"

#include <chrono>
#include <mutex>

namespace plat {

UiBackend::~UiBackend() = default;

std::vector<int> UiBackend::WaitDescriptors() const
{
    return {};
}

std::optional<std::int64_t> UiBackend::WakeDeadline() const
{
    return std::nullopt;
}

void UiBackend::TopLevelChanged(HWND) { }
void UiBackend::TopLevelDestroyed(HWND) { }
void UiBackend::SurfaceUpdated(HWND, const Rect&) { }
void UiBackend::CursorChanged(HCURSOR) { }

namespace {

std::mutex g_backendMutex;
std::shared_ptr<UiBackend> g_backend;

} // namespace

void SetUiBackend(std::shared_ptr<UiBackend> backend)
{
    if (!backend)
        backend = MakeDefaultHeadlessBackend();
    SetScreenInfo(backend->Screen());
    std::lock_guard lock(g_backendMutex);
    g_backend = std::move(backend);
}

std::shared_ptr<UiBackend> CurrentUiBackendShared()
{
    {
        std::lock_guard lock(g_backendMutex);
        if (g_backend)
            return g_backend;
    }
    std::shared_ptr<UiBackend> made = MakeDefaultHeadlessBackend();
    SetScreenInfo(made->Screen());
    std::lock_guard lock(g_backendMutex);
    // The lock was released while the new backend was made, so one installed meanwhile is kept and
    // the new one dropped.
    if (!g_backend)
        g_backend = std::move(made);
    return g_backend;
}

// The reference does not keep the backend alive; a caller that may outlast a SetUiBackend call
// needs the shared pointer.
UiBackend& CurrentUiBackend()
{
    return *CurrentUiBackendShared();
}

Bitmap TopLevelSurface(HWND window)
{
    // The registry check comes first so that the handle of a destroyed window is not dereferenced.
    // Top-level means a direct child of the desktop.
    if (!IsRegisteredWindow(window) || !window->parent || !window->parent->isDesktop)
        return {};
    return window->surface;
}

std::int64_t UiSteadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void NotifyTopLevelChanged(WindowObject* w)
{
    CurrentUiBackend().TopLevelChanged(w);
}

void NotifyTopLevelDestroyed(WindowObject* w)
{
    CurrentUiBackend().TopLevelDestroyed(w);
}

} // namespace plat
