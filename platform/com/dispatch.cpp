#include "platform/com/dispatch.h"

namespace plat {

// Out of line, so that the interface's type information lives once in the
// platform library and casts between interfaces work across modules.
IDispatch::~IDispatch() = default;

} // namespace plat
