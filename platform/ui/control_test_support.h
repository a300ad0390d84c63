// For the tests of the layer's controls (include from *_test.cpp only).
#pragma once

#include "platform/ui/cwnd.h"
#include "platform/ui/window_class.h"

#include <utility>
#include <vector>

namespace plat::testing {

// The class of the plain white windows that control tests put their
// controls on (registered on first use).
inline const char16_t* HostClass()
{
    static const bool registered
        = RegisterClass({ 0, nullptr, nullptr, Brush::CreateSolidBrush(RGB(255, 255, 255)), u"ControlTestHost" });
    (void)registered;
    return u"ControlTestHost";
}

// A parent that keeps the notifications (WM_COMMAND) its controls send.
class CommandLog : public CWnd {
public:
    std::vector<std::pair<int, WORD>> commands; // control id, code

    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == WM_COMMAND && lp)
            commands.emplace_back(LOWORD(wp), HIWORD(wp));
        return CWnd::WindowProc(message, wp, lp);
    }
    std::vector<WORD> Codes() const
    {
        std::vector<WORD> codes;
        for (const auto& c : commands)
            codes.push_back(c.second);
        return codes;
    }
    int Count(WORD code) const
    {
        int n = 0;
        for (const auto& c : commands)
            n += c.second == code;
        return n;
    }
};

} // namespace plat::testing
