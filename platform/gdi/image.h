#pragma once

// Loading bitmap and icon resources of the program's module. The resources themselves, and their
// registration, are resources.h's.

#include "platform/base/windef.h"

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;

inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_MONOCHROME = 0x0001;
inline constexpr UINT LR_LOADFROMFILE = 0x0010;
inline constexpr UINT LR_LOADTRANSPARENT = 0x0020;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_VGACOLOR = 0x0080;
inline constexpr UINT LR_LOADMAP3DCOLORS = 0x1000;
inline constexpr UINT LR_CREATEDIBSECTION = 0x2000;
inline constexpr UINT LR_SHARED = 0x8000;

// Loads resource `name` (an integer resource, MAKEINTRESOURCEA) of `module`, which must be the
// program's module; NULL when there is no such resource.
//
// IMAGE_BITMAP: at its own size when width and height are 0, else stretched to them. With
// LR_CREATEDIBSECTION a section that keeps the resource's depth and colour table; without, a
// 32-bit device-dependent bitmap. LR_LOADMAP3DCOLORS replaces the colour-table entries of the
// standard greys by the current 3-D colours: dark grey RGB(128, 128, 128) by COLOR_3DSHADOW,
// grey RGB(192, 192, 192) by COLOR_3DFACE, light grey RGB(223, 223, 223) by COLOR_3DLIGHT; it
// changes nothing in a bitmap of more than 8 bits per pixel.
//
// IMAGE_ICON: the resource's image of the size asked for; with no image of that size, the
// nearest one stretched to it. A width and height of 0 give the first image at its own size, or
// with LR_DEFAULTSIZE the standard icon size. An icon is freed with DestroyIcon.
//
// FIXME: LR_LOADFROMFILE, LR_SHARED, LR_MONOCHROME, LR_LOADTRANSPARENT, LR_VGACOLOR,
// IMAGE_CURSOR and resources named by text are not supported; they give NULL and a diagnostic.
HANDLE LoadImageA(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags);
