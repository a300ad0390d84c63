// Inside the windowing layer: the process-wide tables behind window handles
// and classes. Not for use outside platform/ui.
#pragma once

#include "platform/ui/window_object.h"

#include <memory>
#include <mutex>
#include <string_view>

namespace plat {

// Guards the live set, the class table and the desktop's child list (the
// only lists that several threads touch). Never held across a message.
std::recursive_mutex& WindowTreeMutex();

WindowObject* NewWindowObject();
void RegisterLive(WindowObject* w);
void UnregisterLive(WindowObject* w);
// The queue of a live window's thread, from any thread; null when gone.
std::shared_ptr<MessageQueue> QueueOfWindow(HWND hwnd);

// Raw input goes to the queue of the first thread that made a window.
std::shared_ptr<MessageQueue> InputQueue();
void ClaimInputQueue(const std::shared_ptr<MessageQueue>& queue);

std::shared_ptr<WindowClassEntry> FindWindowClass(std::u16string_view name);
bool AddWindowClass(const WNDCLASS& info, WindowImplementationFactory factory);
bool RemoveWindowClass(std::u16string_view name);

} // namespace plat
