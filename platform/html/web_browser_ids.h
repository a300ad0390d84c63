// The class, event interface and dispatch ids of the web-browser control
// (web_browser_control.h), for hosts that only call it.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/interface_info.h"

namespace plat {

inline const Guid kWebBrowserClsid = GuidFromLiteral("{8856F961-340A-11D0-A96B-00C04FD705A2}");
// The control's event interface, which hosts connect their sinks to.
inline const Guid kWebBrowserEventsIid = GuidFromLiteral("{5B0E3C41-9A7D-4C2E-8D16-3F4A2B1C0E71}");

enum : DISPID {
    DISPID_WEBBROWSER_NAVIGATE = 104,
    DISPID_WEBBROWSER_DOCUMENT = 203,
    DISPID_WEBBROWSER_LEFT = 206,
    DISPID_WEBBROWSER_TOP = 207,
    DISPID_WEBBROWSER_WIDTH = 208,
    DISPID_WEBBROWSER_HEIGHT = 209,
    DISPID_BEFORENAVIGATE2 = 250,
};

} // namespace plat
