#pragma once

// Icons: images with a transparency mask (or their own alpha), drawn over what is there.

#include "platform/base/windef.h"

inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_COMPAT = 0x0004;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

// Draws the icon at the standard icon size (kDefaultIconSize square), stretching an icon of
// another size, as Windows has always done.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

// Draws the icon at width by height; a size of 0 means the standard size with DI_DEFAULTSIZE,
// else the icon's own. DI_NORMAL puts the image through the mask (a masked pixel keeps the
// screen, inverted where the image is not black) or blends an alpha icon; DI_IMAGE alone copies
// the image; DI_MASK alone copies the mask as black (opaque) and white (transparent). With a
// brush, the area is filled with it first. The step is ignored: there are no animated icons.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background,
                UINT flags);

// FALSE for a handle that is not an icon.
BOOL DestroyIcon(HICON icon);

namespace tarnwick::gdi {

struct IconImage;

// The size DrawIcon draws at; the window system reports it as SM_CXICON and SM_CYICON.
inline constexpr int kDefaultIconSize = 32;

// An icon object holding `image` stretched to width by height.
HICON MakeIcon(const IconImage& image, int width, int height);

// False for a handle that is not an icon.
bool GetIconSize(HICON icon, SIZE& size);

} // namespace tarnwick::gdi
