#pragma once

// Everything of the drawing layer that needs no window, for code that draws.

#include "platform/gdi/bitmap.h"
#include "platform/gdi/brush.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/image.h"
#include "platform/gdi/palette.h"
#include "platform/gdi/stock.h"
#include "platform/gdi/syscolors.h"
#include "platform/gdi/text.h"
