// PNG files written with libpng: screenshots, printed sheets and the skin
// generator's previews. The smallest exact form is chosen from the pixels:
// 1-bit grey when only black and white occur, 8-bit grey when every pixel
// is grey, else 8-bit RGB. Nothing is lost either way.
#pragma once

#include "platform/gdi/bitmap.h"

#include <filesystem>

namespace plat {

enum class PngColors { BlackAndWhite, Gray, Rgb };

// Which form WritePng chooses for these pixels.
PngColors ClassifyPngColors(const BitmapSurface& surface);

bool WritePng(const std::filesystem::path& path, const BitmapSurface& surface);
bool WritePng(const std::filesystem::path& path, const Bitmap& bitmap);

} // namespace plat
