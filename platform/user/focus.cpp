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
    if (handle != nullptr) {
        // The focus goes into a top-level window only through its activation, so that the window
        // it leaves hears of it and keeps its own focus for when it is active again.
        const HWND root = GetAncestor(handle, GA_ROOT);
        if (root != GetActiveWindow()) {
            SetActiveWindow(root);
            if (!IsWindow(handle) || GetActiveWindow() != root)
                return nullptr;
            if (g_focus == handle)
                return previous;
        }
    }
    const HWND left = g_focus;
    g_focus = handle;
    if (left != nullptr && IsWindow(left))
        SendMessageA(left, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    if (g_focus != handle)
        return previous; // the kill-focus handler moved the focus itself
    if (handle != nullptr) {
        Notify(handle, WindowChange::Focus);
        SendMessageA(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(left), 0);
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
