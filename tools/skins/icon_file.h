// Icon files of one image, as the platform's icon format holds them: the
// directory, then the image as a DIB whose height counts both planes, its
// colour rows (XOR plane) and its 1-bit mask rows (AND plane, 1 where the
// screen shows through), both bottom-up.
#pragma once

#include "platform/gdi/bitmap.h"

#include <cstdint>
#include <vector>

namespace skins {

// Empty when the picture is not 24-bit, the mask not 1-bit, or their sizes
// differ or exceed 256 pixels.
std::vector<std::uint8_t> EncodeIcon(const plat::Bitmap& picture, const plat::Bitmap& mask);

} // namespace skins
