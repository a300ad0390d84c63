/*
 * Runs an application object from start to exit. RunApplication calls InitInstance, then Run,
 * which alternates idle work with pumping until PumpMessage reports the end. Both a failed start
 * and a finished loop take the exit code from ExitInstance.
 */
#include "platform/ui/win_app.h"

#include "platform/ui/cwnd.h"
#include "platform/ui/message_pump.h"
#include "platform/ui/message_queue.h"

#include <atomic>

namespace plat {

namespace {

std::atomic<CWinApp*> g_app { nullptr };

} // namespace

CWinApp::CWinApp(std::u16string appName)
    : m_appName(std::move(appName))
{
    g_app = this;
}

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    // Clears the pointer only while it still names this object, so destroying an older application
    // object leaves a newer one in place.
    g_app.compare_exchange_strong(self, nullptr);
}

CWinApp* GetApp()
{
    return g_app.load();
}

bool CWinApp::InitInstance()
{
    return true;
}

bool CWinApp::OnIdle(long)
{
    return false;
}

int CWinApp::ExitInstance()
{
    return m_exitCode;
}

bool CWinApp::PreTranslateMessage(MSG* msg)
{
    return WalkPreTranslateTree(msg);
}

int CWinApp::Run()
{
    long idleCount = 0;
    bool idle = true;
    MSG msg;
    for (;;) {
        while (idle && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++))
                idle = false;
        do {
            int exitCode = 0;
            if (!PumpMessage(&exitCode)) {
                m_exitCode = exitCode;
                return ExitInstance();
            }
            // A pumped message re-arms idle work, and the next OnIdle sees 0 again.
            idle = true;
            idleCount = 0;
        } while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

int RunApplication(CWinApp& app)
{
    if (!app.InitInstance())
        return app.ExitInstance();
    return app.Run();
}

} // namespace plat
