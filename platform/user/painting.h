#pragma once

// Painting: the update region of each window (one rectangle), WM_PAINT through BeginPaint and
// EndPaint, and the device contexts of windows. Each window paints into its own surface, in
// client coordinates; the drawing layer draws into that surface and never knows of the window.

#include "platform/user/window.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// A device context over the window's client area; the screen's for a null window (a memory
// surface of one pixel, as nothing draws on the screen itself). ReleaseDC ends it.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC hdc);

// Begins painting: the update region is taken (validated), the background erased with
// WM_ERASEBKGND when it was asked for, and a device context given until EndPaint.
HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

namespace tarnwick::display {
class Surface;
}

namespace tarnwick::user {

// The surface a window paints into, sized to its client area; null for a window that is gone.
display::Surface* WindowSurface(HWND window);

} // namespace tarnwick::user
