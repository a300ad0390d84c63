// BMP files: read into DIB sections (as LoadImage from a file with
// LR_CREATEDIBSECTION gives them) and written from any bitmap, for the skin
// generator and test fixtures.
//
// Reading accepts uncompressed files of 1, 4, 8, 24 and 32 bits per pixel,
// bottom-up and top-down, with 40-, 108- and 124-byte info headers. Every
// size and offset is checked against the file; a truncated, damaged or
// foreign file gives the null bitmap.
// Writing stores bottom-up rows at the bitmap's own depth (32-bit bitmaps as
// 24 bits) with its colour table, so 1-bit masks stay 1-bit.
#pragma once

#include "platform/gdi/bitmap.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace plat {

Bitmap DecodeBmp(std::span<const std::uint8_t> bytes);

// LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE |
// LR_CREATEDIBSECTION): the file as a DIB section at its own size.
Bitmap LoadImageFromFile(const std::filesystem::path& path);

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);
bool WriteBmpFile(const std::filesystem::path& path, const Bitmap& bitmap);

} // namespace plat
