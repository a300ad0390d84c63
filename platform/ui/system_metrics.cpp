/*
 * Answers metric and colour queries from fixed values, apart from the screen size, which is read
 * afresh from the drawing layer on each call. The colour table feeds both GetSysColor and a set of
 * brushes built once from it, so a colour and its brush agree. MulDiv stands apart as a rounding
 * helper in 64-bit arithmetic.
 */
#include "platform/ui/system_metrics.h"

#include "platform/gdi/screen.h"
#include "platform/ui/backend.h"

#include <array>
#include <cstdlib>

namespace plat {

int GetSystemMetrics(int index)
{
    // Must come before GetScreenInfo, or the size could be read before a backend has set it.
    CurrentUiBackend(); // the backend decides the screen
    ScreenInfo screen = GetScreenInfo();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
        return screen.width;
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN:
    case SM_CYMAXIMIZED:
        return screen.height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return 16;
    case SM_CYCAPTION:
        return 18;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 19;
    case SM_MOUSEPRESENT:
        return 1;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    default:
        return 0;
    }
}

namespace {

// Indexed directly by the COLOR_ constants, so the order is fixed: entry 15 is COLOR_BTNFACE and
// entry 24 COLOR_INFOBK. A new colour belongs at the end, with the array size raised to match.
constexpr std::array<COLORREF, 25> kSysColors = {
    RGB(212, 208, 200), // scroll bar
    RGB(58, 110, 165),  // desktop
    RGB(10, 36, 106),   // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(212, 208, 200), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(212, 208, 200), // active border
    RGB(212, 208, 200), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(10, 36, 106),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(212, 208, 200), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(212, 208, 200), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(64, 64, 64),    // 3-D dark shadow
    RGB(212, 208, 200), // 3-D light
    RGB(0, 0, 0),       // tooltip text
    RGB(255, 255, 225), // tooltip background
};

} // namespace

COLORREF GetSysColor(int index)
{
    if (index < 0 || index >= int(kSysColors.size()))
        return 0;
    return kSysColors[std::size_t(index)];
}

const Brush& GetSysColorBrush(int index)
{
    // Built on the first call and kept until the process ends, so callers may hold the returned
    // reference. The one extra slot is a black brush, which gives an unknown index something valid
    // to refer to.
    static const std::array<Brush, kSysColors.size() + 1> brushes = [] {
        std::array<Brush, kSysColors.size() + 1> b;
        for (std::size_t i = 0; i < kSysColors.size(); ++i)
            b[i] = Brush::CreateSolidBrush(kSysColors[i]);
        b[kSysColors.size()] = Brush::CreateSolidBrush(0);
        return b;
    }();
    if (index < 0 || index >= int(kSysColors.size()))
        return brushes[kSysColors.size()];
    return brushes[std::size_t(index)];
}

// Works on absolute values and puts the sign back last, because adding half the divisor rounds
// away from zero only for positive numbers. For -7 × 1 / 2: (7 + 1) / 2 = 4, then -4.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // Widened before multiplying, as the product of two ints can need up to 63 bits.
    std::int64_t product = std::int64_t(a) * b;
    bool negative = (product < 0) != (c < 0);
    std::int64_t num = std::llabs(product);
    // Widening first also lets the smallest int be negated without overflow.
    std::int64_t den = std::llabs(std::int64_t(c));
    std::int64_t q = (num + den / 2) / den;
    return int(negative ? -q : q);
}

} // namespace plat
