// The process-wide tables of the windowing layer: live windows, the desktop
// window, window classes and the state of each user-interface thread.
#include "platform/ui/message_queue_impl.h"
#include "platform/ui/window_class.h"
#include "platform/ui/window_object.h"
#include "platform/ui/window_registry.h"
#include "platform/ui/window_styles.h"

#include "platform/text/ascii_case.h"

#include <map>
#include <unordered_set>

namespace plat {

namespace {

// One lock guards all the tables. It is recursive so that a thread holding it through
// WindowTreeMutex can still call the functions here that lock it again.
struct Registry {
    std::recursive_mutex mutex;
    // Decides whether a handle is accepted; `all` merely owns the memory, so leaving this set
    // frees nothing.
    std::unordered_set<const WindowObject*> live;
    std::vector<std::unique_ptr<WindowObject>> all; // husks stay (see window_object.h)
    std::map<std::u16string, std::shared_ptr<WindowClassEntry>> classes;
    std::shared_ptr<MessageQueue> inputQueue;
};

Registry& TheRegistry()
{
    static Registry* registry = new Registry; // never destroyed: windows may outlive static destruction
    return *registry;
}

// Folds A to Z only: "Edit" and "EDIT" share the key "edit", while letters outside ASCII must
// match exactly.
std::u16string ClassKey(std::u16string_view name)
{
    std::u16string key(name);
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return key;
}

} // namespace

std::recursive_mutex& WindowTreeMutex()
{
    return TheRegistry().mutex;
}

bool IsRegisteredWindow(HWND hwnd)
{
    if (!hwnd)
        return false;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Compares the pointer's value without reading what it points at.
    return r.live.count(hwnd) != 0;
}

// Made on first use and kept outside both `all` and `live`, so code that accepts the desktop tests
// for it separately.
WindowObject* Desktop()
{
    static WindowObject* desktop = [] {
        auto* w = new WindowObject;
        w->isDesktop = true;
        w->style = WS_VISIBLE;
        return w;
    }();
    return desktop;
}

WindowObject* NewWindowObject()
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.all.push_back(std::make_unique<WindowObject>());
    // The address stays fixed when the vector grows, since the vector holds pointers. The window
    // is not accepted as a handle until RegisterLive.
    return r.all.back().get();
}

void RegisterLive(WindowObject* w)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.live.insert(w);
}

void UnregisterLive(WindowObject* w)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.live.erase(w);
}

std::shared_ptr<MessageQueue> QueueOfWindow(HWND hwnd)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // The check and the read of the queue share one lock, so the window cannot be unregistered
    // between them. The caller gets its own share of the queue.
    if (!hwnd || !r.live.count(hwnd))
        return nullptr;
    return hwnd->queue;
}

std::shared_ptr<MessageQueue> InputQueue()
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.inputQueue;
}

void ClaimInputQueue(const std::shared_ptr<MessageQueue>& queue)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // The first queue to claim input keeps it; later claims change nothing.
    if (!r.inputQueue)
        r.inputQueue = queue;
}

std::shared_ptr<WindowClassEntry> FindWindowClass(std::u16string_view name)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(ClassKey(name));
    // The caller shares the entry, so it outlives a removal of the class from the table.
    return it == r.classes.end() ? nullptr : it->second;
}

bool AddWindowClass(const WNDCLASS& info, WindowImplementationFactory factory)
{
    if (info.lpszClassName.empty())
        return false;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    std::u16string key = ClassKey(info.lpszClassName);
    if (r.classes.count(key))
        return false;
    auto entry = std::make_shared<WindowClassEntry>();
    entry->info = info;
    // Filled in on the stored copy, so entries in the table have a procedure to call and
    // GetClassInfo reports DefWindowProc instead of null.
    if (!entry->info.lpfnWndProc)
        entry->info.lpfnWndProc = &DefWindowProc;
    entry->factory = std::move(factory);
    r.classes.emplace(std::move(key), std::move(entry));
    return true;
}

bool RemoveWindowClass(std::u16string_view name)
{
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.classes.find(ClassKey(name));
    // A class with windows stays, so its name cannot be registered anew while they exist.
    if (it == r.classes.end() || it->second->windowCount > 0)
        return false;
    r.classes.erase(it);
    return true;
}

UiThreadState& ThisUiThread()
{
    // Each thread builds its state and queue on its first call; the state is released when the
    // thread ends.
    thread_local std::unique_ptr<UiThreadState> state;
    if (!state) {
        state = std::make_unique<UiThreadState>();
        state->queue = std::make_shared<MessageQueue>();
    }
    return *state;
}

bool OwnedByThisThread(HWND hwnd)
{
    return IsLive(hwnd) && IsRegisteredWindow(hwnd) && hwnd->thread == std::this_thread::get_id();
}

} // namespace plat
