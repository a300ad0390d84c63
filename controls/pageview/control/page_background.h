// The ground the control shows while it has no page: the picture
// "Image\bkgnd\qvrobk1.bmp" of the installation folder. The control was
// laid out for two screens: on one exactly 800 pixels wide the picture is
// made for the control and goes unstretched at its own size to the
// rectangle's origin; on any other it is stretched over the rectangle.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_types.h"

#include <filesystem>

inline constexpr char kBackgroundPicture[] = "Image\\bkgnd\\qvrobk1.bmp";
inline constexpr int kUnstretchedScreenWidth = 800;

// The picture below the installation folder; empty when it is missing.
plat::Bitmap LoadBackgroundPicture(const std::filesystem::path& root);

// Where a picture of that size goes.
plat::Rect BackgroundDestination(int screenWidth, plat::Size picture, const plat::Rect& rect);

// Draws the picture there; an empty picture draws nothing.
void DrawBackground(plat::DC& dc, const plat::Bitmap& picture, const plat::Rect& rect, int screenWidth);
