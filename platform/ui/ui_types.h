// The scalar types, the message record and the word-packing helpers of the
// windowing layer, with the platform's widths: a WPARAM and an LPARAM each
// hold a pointer, a message number is 32 bits.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/window_handle.h"

#include <cstdint>

namespace plat {

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;

// One message as the queue hands it out. time is GetTickCount() when the
// message was queued (input) or taken (posted); pt is the cursor position
// in screen coordinates at that moment.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    Point pt;
};

constexpr WORD LOWORD(std::uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
constexpr DWORD MAKELONG(unsigned low, unsigned high) { return DWORD((low & 0xFFFF) | ((high & 0xFFFF) << 16)); }
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) { return WPARAM(MAKELONG(low, high)); }
// Coordinates are packed as signed 16-bit values, as the platform does.
constexpr LPARAM MAKELPARAM(int low, int high)
{
    return LPARAM(std::int32_t(MAKELONG(unsigned(low), unsigned(high))));
}
constexpr int GET_X_LPARAM(LPARAM v) { return std::int16_t(v & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM v) { return std::int16_t((v >> 16) & 0xFFFF); }
constexpr Point PointFromLParam(LPARAM v) { return { GET_X_LPARAM(v), GET_Y_LPARAM(v) }; }
constexpr LPARAM LParamFromPoint(Point p) { return MAKELPARAM(p.x, p.y); }

// Pointers carried in a message parameter (a structure the sender keeps for
// the length of a send).
template<typename T>
LPARAM PtrToLParam(T* p)
{
    return reinterpret_cast<LPARAM>(p);
}
template<typename T>
T* LParamToPtr(LPARAM v)
{
    return reinterpret_cast<T*>(v);
}

} // namespace plat
