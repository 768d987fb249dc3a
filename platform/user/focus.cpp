#include "platform/user/window_record.h"

using tarnwick::display::WindowChange;
using tarnwick::user::Find;
using tarnwick::user::Notify;

namespace {

HWND g_focus = nullptr;
HWND g_active = nullptr;

} // namespace

namespace tarnwick::user {

void ForgetFocusAndActivation()
{
    g_focus = nullptr;
    g_active = nullptr;
}

} // namespace tarnwick::user

HWND SetFocus(HWND handle)
{
    const HWND previous = g_focus;
    if (handle != nullptr && Find(handle) == nullptr)
        return nullptr;
    if (handle == previous)
        return previous;
    g_focus = handle;
    if (previous != nullptr && IsWindow(previous))
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    if (g_focus != handle)
        return previous; // the kill-focus handler moved the focus itself
    if (handle != nullptr) {
        const HWND root = GetAncestor(handle, GA_ROOT);
        if (root != g_active)
            g_active = root;
        Notify(handle, WindowChange::Focus);
        SendMessageA(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus()
{
    if (g_focus != nullptr && !IsWindow(g_focus))
        g_focus = nullptr;
    return g_focus;
}

HWND SetActiveWindow(HWND handle)
{
    const HWND previous = GetActiveWindow();
    if (handle != nullptr && Find(handle) == nullptr)
        return nullptr;
    if (handle != nullptr)
        handle = GetAncestor(handle, GA_ROOT);
    if (handle == previous)
        return previous;
    g_active = handle;
    if (previous != nullptr)
        SendMessageA(previous, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(handle));
    if (handle != nullptr && g_active == handle) {
        Notify(handle, WindowChange::Activated);
        SendMessageA(handle, WM_ACTIVATE, 1, reinterpret_cast<LPARAM>(previous));
    }
    return previous;
}

HWND GetActiveWindow()
{
    if (g_active != nullptr && !IsWindow(g_active))
        g_active = nullptr;
    return g_active;
}
