// Skin pictures are named as the system's callers name them: the
// installation folder (a native path) followed by a Windows-style relative
// name, "<root>/" + "Image\Dialog\Logon\Ok1.bmp". The relative part is
// matched as plat::ResolvePath matches it (exact, then ignoring ASCII case,
// component by component), so pictures written as "image\dialog\logon\ok1.bmp"
// are found too.
//
// The split: everything up to the last '/' before the first '\' is the
// native folder, taken as it stands; the rest is the relative name. A path
// without '\' is split at its last '/'; a path without either is relative to
// the current folder.
#pragma once

#include "platform/gdi/bitmap.h"

#include <filesystem>
#include <optional>
#include <string_view>

// The file the path names; nothing when the relative part is refused
// (a "..", a drive, a NUL).
std::optional<std::filesystem::path> ResolveSkinPath(std::string_view path);

// The picture file as a device-independent bitmap at its own size; the
// null bitmap when the path is empty or refused or the file is missing or
// not a picture.
plat::Bitmap LoadSkinBitmap(std::string_view path);
