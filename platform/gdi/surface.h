#pragma once

// The pixel surface a device context draws into. It is the display's own type (a driver draws
// text into it and shows it), named here as well because every drawing call works on one.

#include "platform/display/surface.h"

namespace tarnwick::gdi {

using display::ColorOf;
using display::Intersection;
using display::IsEmptyArea;
using display::PixelOf;
using display::Surface;

} // namespace tarnwick::gdi
