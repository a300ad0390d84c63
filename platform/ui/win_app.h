// The application object: start-up, the main message loop with idle time,
// shutdown, and the pre-translation of every message of the program.
//
//   int main() { CReaderApp app; return plat::RunApplication(app); }
//
// RunApplication calls InitInstance; when it returns true, Run handles
// messages until WM_QUIT, calling OnIdle (with a count that starts at 0
// after each message) while the queue is empty for as long as it returns
// true; then ExitInstance gives the exit code (by default WM_QUIT's).
#pragma once

#include "platform/ui/ui_types.h"

#include <string>

namespace plat {

class CWnd;

class CWinApp {
public:
    explicit CWinApp(std::u16string appName = {});
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual bool InitInstance();
    virtual int Run();
    virtual bool OnIdle(long count);
    virtual int ExitInstance();
    // Every message of every loop passes here first; true eats it. The
    // default walks the window tree (WalkPreTranslateTree).
    virtual bool PreTranslateMessage(MSG* msg);

    CWnd* m_pMainWnd = nullptr;
    std::u16string m_appName; // the caption of the layer's own messages
    int m_exitCode = 0;
};

// The application object alive now, or null.
CWinApp* GetApp();

int RunApplication(CWinApp& app);

} // namespace plat
