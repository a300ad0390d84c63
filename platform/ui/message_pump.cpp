/*
 * Takes messages one at a time, offers each to pre-translation and dispatches what is not eaten,
 * until a condition holds or the quit arrives.
 */
#include "platform/ui/message_pump.h"

#include "platform/ui/cwnd.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/win_app.h"

namespace plat {

bool PreTranslateThreadMessage(MSG* msg)
{
    if (CWinApp* app = GetApp())
        return app->PreTranslateMessage(msg);
    return WalkPreTranslateTree(msg);
}

bool PumpMessage(int* exitCode)
{
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) {
        if (exitCode)
            *exitCode = int(msg.wParam);
        return false;
    }
    if (!PreTranslateThreadMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return true;
}

bool RunModalLoop(const std::function<bool()>& done)
{
    // The condition is tested only between messages, so one that turns true during a wait is
    // noticed after the next message.
    while (!done()) {
        int exitCode = 0;
        if (!PumpMessage(&exitCode)) {
            PostQuitMessage(exitCode);
            return false;
        }
    }
    return true;
}

} // namespace plat
