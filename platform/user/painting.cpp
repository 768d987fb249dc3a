/*
 * Tracks what each window still has to draw and supplies the device contexts to draw it with.
 * InvalidateRect grows the window's single update rectangle and marks it as needing paint, which
 * the message loop or UpdateWindow turns into WM_PAINT. BeginPaint takes the rectangle and flags
 * out of the window record, then opens a context over the surface kept there. EndPaint deletes
 * that context and tells the display that the picture changed.
 */
#include "platform/user/painting.h"

#include "platform/display/driver.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/surface.h"
#include "platform/user/window_record.h"

#include <memory>

using tarnwick::display::WindowChange;
using tarnwick::user::Find;
using tarnwick::user::Notify;
using tarnwick::user::Window;

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase)
{
    if (handle == nullptr) {
        for (HWND each : tarnwick::user::AllWindows())
            InvalidateRect(each, nullptr, erase);
        return TRUE;
    }
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    RECT client{};
    GetClientRect(handle, &client);
    // A null rectangle means the whole client area. Pending damage is merged into one bounding
    // box: (0,0,10,10) and then (20,20,30,30) leaves (0,0,30,30), including the untouched part
    // between them.
    RECT area = rect != nullptr ? *rect : client;
    if (window->needsPaint)
        UnionRect(&area, &area, &window->updateRect);
    window->updateRect = area;
    window->needsPaint = true;
    // A request to erase stays until the window is validated; a later call with FALSE does not
    // cancel it.
    window->needsErase = window->needsErase || erase != FALSE;
    Notify(handle, WindowChange::Invalidated);
    return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    // The update region is one rectangle, so validating any part of it validates it all.
    (void)rect;
    window->needsPaint = false;
    window->needsErase = false;
    SetRectEmpty(&window->updateRect);
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    if (rect != nullptr)
        *rect = window->needsPaint ? window->updateRect : RECT{};
    return window->needsPaint ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND handle)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    // A hidden window keeps its update pending. The call to ValidateRect covers a handler that did
    // not call BeginPaint.
    if (window->needsPaint && IsWindowVisible(handle)) {
        SendMessageA(handle, WM_PAINT, 0, 0);
        ValidateRect(handle, nullptr);
    }
    return TRUE;
}

namespace tarnwick::user {

display::Surface* WindowSurface(HWND handle)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return nullptr;
    const SIZE client = ClientSize(*window);
    if (window->surface == nullptr)
        window->surface = std::make_unique<gdi::Surface>();
    window->surface->SetScale(display::Driver().SurfaceScale());
    // Resizing happens on a change of client size, so the picture otherwise survives from one
    // paint to the next.
    if (window->surface->Width() != client.cx || window->surface->Height() != client.cy)
        window->surface->Resize(client.cx, client.cy, 0xFFFFFF);
    return window->surface.get();
}

} // namespace tarnwick::user

HDC GetDC(HWND window)
{
    if (window == nullptr) {
        static tarnwick::gdi::Surface screen(1, 1);
        return tarnwick::gdi::CreateSurfaceDC(screen);
    }
    tarnwick::gdi::Surface* surface = tarnwick::user::WindowSurface(window);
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
    Window* record = Find(window);
    if (record == nullptr || paint == nullptr)
        return nullptr;
    *paint = {};
    paint->rcPaint = record->needsPaint ? record->updateRect : RECT{};
    // The rectangle and this flag must be read before ValidateRect clears them. Validating before
    // the erase lets an invalidation made while painting count as new work.
    const bool erase = record->needsErase;
    ValidateRect(window, nullptr);
    paint->hdc = GetDC(window);
    // fErase is TRUE when the handler answered 0, which tells the caller to fill the background
    // itself.
    if (erase)
        paint->fErase = SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0 ? TRUE : FALSE;
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint == nullptr || paint->hdc == nullptr)
        return FALSE;
    // The context is released before the window is looked up, so it is freed even if painting
    // destroyed the window.
    ReleaseDC(window, paint->hdc);
    // The display shows the window's surface again now that it holds the new picture.
    if (IsWindow(window))
        Notify(window, WindowChange::Invalidated);
    return TRUE;
}
