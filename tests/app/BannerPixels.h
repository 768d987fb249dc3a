#pragma once

// Bitmap 132 as the banner loads it, in a surface of its own at the program's pixels: what the
// banner window shows, to compare the screen with.

#include "platform/base/module.h"
#include "platform/gdi/surface.h"
#include "resources/resource.h"

namespace tarnwick::test {

inline gdi::Surface BannerPixels()
{
    const auto bitmap = static_cast<HBITMAP>(LoadImageA(ProgramModule(), MAKEINTRESOURCEA(IDB_BANNER), IMAGE_BITMAP, 0, 0,
                                                        LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS));
    gdi::Surface pixels(101, 23);
    HDC target = gdi::CreateSurfaceDC(pixels);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(target, 0, 0, 101, 23, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteDC(target);
    DeleteObject(bitmap);
    return pixels;
}

} // namespace tarnwick::test
