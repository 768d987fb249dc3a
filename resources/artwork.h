#pragma once

// Tarnwick's pictures: the banner (bitmap 132) and the program's icon (icon 128).

#include "platform/gdi/resources.h"

namespace tarnwick::resources {

// 101 by 23 pixels, 8 bits per pixel, a full table of 256 colours.
gdi::BitmapResource BannerBitmap();
// A 32 by 32 and a 16 by 16 image, in the 16 standard colours.
gdi::IconResource ProgramIcon();

} // namespace tarnwick::resources
