/*
 * Gives each window a surface to draw on and hands out device contexts for it. WindowSurface
 * creates the surface on first use and fits it to the client area on later calls; GetDC wraps it
 * in a context. BeginPaint and EndPaint bracket a repaint: the first marks the window valid and
 * gets the context, the second releases it and tells the display to show the result.
 */
#include "platform/gdi/window_dc.h"

#include "platform/display/driver.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/surface.h"
#include "platform/user/window_record.h"

namespace tarnwick::gdi {

Surface* WindowSurface(HWND handle)
{
    // The window owns the surface, so callers must not delete the returned pointer.
    user::Window* window = user::Find(handle);
    if (window == nullptr)
        return nullptr;
    const SIZE client = user::ClientSize(*window);
    if (window->surface == nullptr)
        window->surface = std::make_unique<Surface>();
    window->surface->SetScale(display::Driver().SurfaceScale());
    if (window->surface->Width() != client.cx || window->surface->Height() != client.cy)
        window->surface->Resize(client.cx, client.cy, 0xFFFFFF);
    return window->surface.get();
}

} // namespace tarnwick::gdi

HDC GetDC(HWND window)
{
    if (window == nullptr) {
        // Contexts for a null window share this one surface, static so that it outlives them.
        static tarnwick::gdi::Surface screen(1, 1);
        return tarnwick::gdi::CreateSurfaceDC(screen);
    }
    tarnwick::gdi::Surface* surface = tarnwick::gdi::WindowSurface(window);
    if (surface == nullptr)
        return nullptr;
    HDC hdc = tarnwick::gdi::CreateSurfaceDC(*surface);
    // A window's context starts with the window's own font, as a control would select it.
    if (HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)))
        SelectObject(hdc, font);
    return hdc;
}

int ReleaseDC(HWND, HDC hdc)
{
    return DeleteDC(hdc) ? 1 : 0;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint)
{
    tarnwick::user::Window* record = tarnwick::user::Find(window);
    if (record == nullptr || paint == nullptr)
        return nullptr;
    *paint = {};
    // The update rectangle and erase flag are read before ValidateRect, which clears the pending
    // update.
    paint->rcPaint = record->needsPaint ? record->updateRect : RECT{};
    const bool erase = record->needsErase;
    ValidateRect(window, nullptr);
    paint->hdc = GetDC(window);
    // A zero answer means the window did not erase its background, so fErase leaves that to the
    // caller.
    if (erase)
        paint->fErase = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0 ? TRUE : FALSE;
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint == nullptr || paint->hdc == nullptr)
        return FALSE;
    // The context is released even if the window was destroyed while painting; only the
    // notification needs a live window.
    ReleaseDC(window, paint->hdc);
    // The display shows the window's surface again now that it holds the new picture.
    if (IsWindow(window))
        tarnwick::user::Notify(window, tarnwick::display::WindowChange::Invalidated);
    return TRUE;
}
