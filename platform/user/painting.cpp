#include "platform/user/window_record.h"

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
    RECT area = rect != nullptr ? *rect : client;
    if (window->needsPaint)
        UnionRect(&area, &area, &window->updateRect);
    window->updateRect = area;
    window->needsPaint = true;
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
    if (window->needsPaint && IsWindowVisible(handle)) {
        SendMessageA(handle, WM_PAINT, 0, 0);
        ValidateRect(handle, nullptr);
    }
    return TRUE;
}
