#include "platform/com/control_window.h"

namespace plat {

// Out of line, so that the interfaces' type information lives once in the
// platform library and casts to them work on objects of loaded modules.
IControlWindowSite::~IControlWindowSite() = default;
IControlWindow::~IControlWindow() = default;

} // namespace plat
