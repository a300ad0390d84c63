// The headless backend: a virtual screen of a set size that nobody sees.
// Tests and scripted runs drive it: steps (ui_script.h) run one at a time
// whenever the user-interface thread has nothing else to do, and
// screenshots (screenshot.h) show what the windows drew.
//
// Because no user can ever end a loop on a headless screen, a thread that
// stays idle for the idle-quit time (real time, 5 s unless set) after the
// last step has run gets WM_QUIT, so that a modal loop a test forgot to end
// returns instead of hanging the test; QuitForIdle tells it happened.
#pragma once

#include "platform/ui/backend.h"
#include "platform/ui/ui_script.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace plat {

class HeadlessBackend final : public UiBackend {
public:
    explicit HeadlessBackend(ScreenInfo screen = ScreenInfo {});

    ScreenInfo Screen() const override { return m_screen; }
    bool DeliverInput(bool idle) override;
    std::optional<std::int64_t> WakeDeadline() const override;

    void Enqueue(UiStep step);
    void Enqueue(UiScript script);
    bool ScriptDone() const;
    std::size_t StepsRun() const;

    void SetIdleQuitMs(int ms);
    bool QuitForIdle() const { return m_quitForIdle.load(); }

private:
    void Run(UiStep& step);

    ScreenInfo m_screen;
    mutable std::mutex m_mutex;
    std::deque<UiStep> m_steps;
    std::size_t m_stepsRun = 0;
    std::optional<std::int64_t> m_waitUntil; // a real-time wait step in progress
    int m_idleQuitMs = 5000;
    std::optional<std::int64_t> m_idleSince;
    std::uint64_t m_takenAtIdle = 0;
    std::atomic<bool> m_quitForIdle { false };
};

// The backend the layer installs when nothing else was: a headless screen
// of QVRO_UI_SCREEN ("1024x768") or the drawing layer's default size, with
// the script of QVRO_UI_SCRIPT when it names one (a bad script is reported
// on stderr with its line and not run).
std::shared_ptr<HeadlessBackend> MakeDefaultHeadlessBackend();

// The installed backend when it is headless, else null.
HeadlessBackend* CurrentHeadlessBackend();

} // namespace plat
