// The browser's own style sheet, under every page's: how each element shows
// when the page says nothing (litehtml brings none).
#pragma once

namespace plat {

extern const char kMasterCss[];

} // namespace plat
