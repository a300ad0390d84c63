// The window handle type that the modules of the layer pass around (message
// box owners now, the window tree later). It is opaque here; the window
// module defines what it points at. A null handle is "no window".
#pragma once

namespace plat {

struct WindowObject;
using HWND = WindowObject*;

} // namespace plat
