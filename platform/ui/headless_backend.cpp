/*
 * Plays a queue of scripted steps into the user-interface thread, one per idle call, and posts a
 * quit when the thread stays idle too long with nothing queued. Enqueue adds steps under m_mutex;
 * DeliverInput takes the front one, lets go of the mutex and has Run turn it into input events, a
 * screenshot, a quit message or a callback. WakeDeadline reports when a running wait or the idle
 * countdown ends. The default backend takes its screen size and script from environment variables.
 */
#include "platform/ui/headless_backend.h"

#include "platform/ui/keyboard_layout.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_queue_impl.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/ui_clock.h"
#include "platform/ui/virtual_keys.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace plat {

HeadlessBackend::HeadlessBackend(ScreenInfo screen)
    : m_screen(screen)
{
}

void HeadlessBackend::Enqueue(UiStep step)
{
    std::lock_guard lock(m_mutex);
    m_steps.push_back(std::move(step));
    // New steps cancel a running idle countdown, which starts afresh once the queue is empty
    // again.
    m_idleSince.reset();
}

void HeadlessBackend::Enqueue(UiScript script)
{
    std::lock_guard lock(m_mutex);
    for (UiStep& s : script)
        m_steps.push_back(std::move(s));
    m_idleSince.reset();
}

bool HeadlessBackend::ScriptDone() const
{
    std::lock_guard lock(m_mutex);
    // A real-time wait has already left the queue while its time runs, so it is asked for
    // separately. A step that Run is still carrying out has left the queue too and no longer
    // counts here.
    return m_steps.empty() && !m_waitUntil;
}

std::size_t HeadlessBackend::StepsRun() const
{
    std::lock_guard lock(m_mutex);
    return m_stepsRun;
}

void HeadlessBackend::SetIdleQuitMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_idleQuitMs = ms;
    m_idleSince.reset();
}

namespace {

void Push(InputKind kind, Point pt, MouseButton button = MouseButton::Left)
{
    InputEvent e;
    e.kind = kind;
    e.pt = pt;
    e.button = button;
    PushInput(e);
}

void PushKey(InputKind kind, UINT vk)
{
    InputEvent e;
    e.kind = kind;
    e.vk = vk;
    // A key step has no point of its own, so the event carries the current cursor position.
    GetCursorPos(&e.pt);
    PushInput(e);
}

void PushText(const std::u16string& text)
{
    for (char16_t ch : text) {
        UINT vk = 0;
        bool shift = false;
        // A character the layout has no key for goes in as one Char event. One that needs Shift
        // becomes four events: Shift down, key down, key up, Shift up.
        if (!KeyForCharacter(ch, &vk, &shift)) {
            InputEvent e;
            e.kind = InputKind::Char;
            e.ch = ch;
            PushInput(e);
            continue;
        }
        if (shift)
            PushKey(InputKind::KeyDown, VK_SHIFT);
        PushKey(InputKind::KeyDown, vk);
        PushKey(InputKind::KeyUp, vk);
        if (shift)
            PushKey(InputKind::KeyUp, VK_SHIFT);
    }
}

} // namespace

void HeadlessBackend::Run(UiStep& step)
{
    switch (step.kind) {
    case UiStepKind::MouseMove:
        Push(InputKind::MouseMove, step.pt);
        break;
    case UiStepKind::MouseDown:
        // The move comes first so that the pointer is already at the point when the button
        // changes.
        Push(InputKind::MouseMove, step.pt);
        Push(InputKind::ButtonDown, step.pt, step.button);
        break;
    case UiStepKind::MouseUp:
        Push(InputKind::MouseMove, step.pt);
        Push(InputKind::ButtonUp, step.pt, step.button);
        break;
    case UiStepKind::Click:
        Push(InputKind::MouseMove, step.pt);
        Push(InputKind::ButtonDown, step.pt, step.button);
        Push(InputKind::ButtonUp, step.pt, step.button);
        break;
    case UiStepKind::DoubleClick:
        Push(InputKind::MouseMove, step.pt);
        for (int i = 0; i < 2; ++i) {
            Push(InputKind::ButtonDown, step.pt);
            Push(InputKind::ButtonUp, step.pt);
        }
        break;
    case UiStepKind::KeyDown:
        PushKey(InputKind::KeyDown, step.keys.at(0));
        break;
    case UiStepKind::KeyUp:
        PushKey(InputKind::KeyUp, step.keys.at(0));
        break;
    case UiStepKind::Keys:
        for (UINT vk : step.keys)
            PushKey(InputKind::KeyDown, vk);
        // Keys are released in reverse order, so a modifier listed first is held around the rest:
        // Ctrl, A gives Ctrl down, A down, A up, Ctrl up.
        for (auto it = step.keys.rbegin(); it != step.keys.rend(); ++it)
            PushKey(InputKind::KeyUp, *it);
        break;
    case UiStepKind::Type:
        PushText(step.text);
        break;
    case UiStepKind::Wait:
        break; // handled by DeliverInput
    case UiStepKind::Screenshot:
        if (!SaveScreenshot(step.path))
            std::fprintf(stderr, "ui script line %d: cannot write the screenshot %s\n", step.line,
                step.path.string().c_str());
        break;
    case UiStepKind::Quit:
        PostQuitMessage(step.exitCode);
        break;
    case UiStepKind::Call:
        if (step.call)
            step.call();
        break;
    }
}

// Returns true when it took a step, started a wait or posted the idle quit, and false when there
// was nothing to do yet. At most one step is taken per call, so the messages it causes can be
// handled before the next step.
bool HeadlessBackend::DeliverInput(bool idle)
{
    std::unique_lock lock(m_mutex);
    if (!idle) {
        m_idleSince.reset();
        return false;
    }
    if (m_waitUntil) {
        // While a wait runs, the steps behind it stay queued and the idle countdown is not
        // touched.
        if (UiSteadyNowMs() < *m_waitUntil)
            return false;
        m_waitUntil.reset();
    }
    if (m_steps.empty()) {
        if (m_idleQuitMs <= 0)
            return false;
        std::uint64_t taken = MessagesTaken();
        std::int64_t now = UiSteadyNowMs();
        // Messages taken since the last idle call mean the thread was working in between, so the
        // countdown starts over. With 5000 ms and a first idle call at 1000, the quit comes at the
        // first idle call from 6000 on, provided the count has not moved.
        if (!m_idleSince || taken != m_takenAtIdle) {
            m_idleSince = now;
            m_takenAtIdle = taken;
            return false;
        }
        if (now - *m_idleSince < m_idleQuitMs)
            return false;
        // Cleared so that a later loop on this thread gets a full idle period before it is ended
        // as well.
        m_idleSince.reset();
        m_quitForIdle = true;
        lock.unlock();
        std::fprintf(stderr, "headless screen: idle with nothing left to do; quitting the loop\n");
        PostQuitMessage(-1);
        return true;
    }
    UiStep step = std::move(m_steps.front());
    m_steps.pop_front();
    ++m_stepsRun;
    m_idleSince.reset();
    if (step.kind == UiStepKind::Wait) {
        if (CurrentUiClock()->IsManual()) {
            // Only the clock the timers read moves; nothing waits.
            lock.unlock();
            AdvanceManualUiClock(step.ms);
            return true;
        }
        m_waitUntil = UiSteadyNowMs() + step.ms;
        return true;
    }
    // The mutex must be free here: a Call step may enqueue more steps or run a nested loop that
    // comes back into DeliverInput, and locking a std::mutex twice on one thread is not allowed.
    lock.unlock();
    Run(step);
    return true;
}

std::optional<std::int64_t> HeadlessBackend::WakeDeadline() const
{
    std::lock_guard lock(m_mutex);
    if (m_waitUntil)
        return m_waitUntil;
    if (m_steps.empty() && m_idleQuitMs > 0 && m_idleSince)
        return *m_idleSince + m_idleQuitMs;
    // No idle call has started the countdown yet, so a full period from now is the earliest it can
    // end.
    if (m_steps.empty() && m_idleQuitMs > 0)
        return UiSteadyNowMs() + m_idleQuitMs;
    return std::nullopt;
}

namespace {

std::optional<ScreenInfo> ScreenFromEnvironment()
{
    const char* text = std::getenv("QVRO_UI_SCREEN");
    if (!text || !*text)
        return std::nullopt;
    std::string_view s(text);
    std::size_t x = s.find('x');
    int width = 0, height = 0;
    if (x == std::string_view::npos)
        return std::nullopt;
    auto w = std::from_chars(s.data(), s.data() + x, width);
    auto h = std::from_chars(s.data() + x + 1, s.data() + s.size(), height);
    // Both numbers must use up all their characters: "1024x768" passes, while "1024x768px" fails
    // because the second parse stops before the end of the text.
    if (w.ec != std::errc() || w.ptr != s.data() + x || h.ec != std::errc() || h.ptr != s.data() + s.size()
        || width < 640 || height < 480 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "QVRO_UI_SCREEN=%s: expected WIDTHxHEIGHT from 640x480 to 8192x8192\n", text);
        return std::nullopt;
    }
    // Starts from the default screen so that the fields other than width and height keep their
    // values.
    ScreenInfo info = GetScreenInfo();
    info.width = width;
    info.height = height;
    return info;
}

} // namespace

std::shared_ptr<HeadlessBackend> MakeDefaultHeadlessBackend()
{
    auto backend = std::make_shared<HeadlessBackend>(ScreenFromEnvironment().value_or(GetScreenInfo()));
    if (const char* path = std::getenv("QVRO_UI_SCRIPT"); path && *path) {
        UiScriptError error;
        if (std::optional<UiScript> script = LoadUiScript(path, &error))
            backend->Enqueue(std::move(*script));
        else
            std::fprintf(stderr, "QVRO_UI_SCRIPT %s, line %d: %s\n", path, error.line, error.message.c_str());
    }
    return backend;
}

HeadlessBackend* CurrentHeadlessBackend()
{
    return dynamic_cast<HeadlessBackend*>(&CurrentUiBackend());
}

} // namespace plat
