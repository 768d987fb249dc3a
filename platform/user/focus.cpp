/*
 * Keeps the focus window and the active window and tells windows when either changes. SetFocus
 * first activates the target's top-level window when needed, then sends WM_KILLFOCUS and
 * WM_SETFOCUS; SetActiveWindow sends WM_ACTIVATE to both sides. Handlers may call back into these
 * functions, so each variable is set before its messages go out and compared again between them.
 */
#include "platform/user/window_record.h"

#include "platform/kernel/lasterror.h"

using tarnwick::display::WindowChange;
using tarnwick::user::Find;
using tarnwick::user::Notify;

namespace {

HWND focusWindow = nullptr;
HWND activeWindow = nullptr;

} // namespace

namespace tarnwick::user {

void ForgetFocusAndActivation()
{
    focusWindow = nullptr;
    activeWindow = nullptr;
}

} // namespace tarnwick::user

HWND SetFocus(HWND handle)
{
    const HWND previous = focusWindow;
    if (handle != nullptr && Find(handle) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (handle == previous)
        return previous;
    if (handle != nullptr) {
        // The focus goes into a top-level window only through its activation, so that the window
        // it leaves hears of it and keeps its own focus for when it is active again.
        const HWND root = GetAncestor(handle, GA_ROOT);
        if (root != GetActiveWindow()) {
            SetActiveWindow(root);
            // An activation handler may have destroyed the target or activated another window; the
            // focus request is then dropped.
            if (!IsWindow(handle) || GetActiveWindow() != root)
                return nullptr;
            if (focusWindow == handle)
                return previous;
        }
    }
    // Read again rather than taken from `previous`, as WM_ACTIVATE handlers may have moved the
    // focus in the meantime.
    const HWND left = focusWindow;
    focusWindow = handle;
    if (left != nullptr && IsWindow(left))
        SendMessageA(left, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    if (focusWindow != handle)
        return previous; // the kill-focus handler moved the focus itself
    if (handle != nullptr) {
        Notify(handle, WindowChange::Focus);
        SendMessageA(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(left), 0);
    }
    return previous;
}

HWND GetFocus()
{
    // A destroyed window is forgotten here, at the next query, without a message.
    if (focusWindow != nullptr && !IsWindow(focusWindow))
        focusWindow = nullptr;
    return focusWindow;
}

HWND SetActiveWindow(HWND handle)
{
    const HWND previous = GetActiveWindow();
    if (handle != nullptr && Find(handle) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (handle != nullptr)
        handle = GetAncestor(handle, GA_ROOT);
    if (handle == previous)
        return previous;
    activeWindow = handle;
    if (previous != nullptr)
        SendMessageA(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(previous) ? 1 : 0), reinterpret_cast<LPARAM>(handle));
    // If the handler of the WA_INACTIVE message activated another window, that later call wins and
    // no WA_ACTIVE is sent here.
    if (handle != nullptr && activeWindow == handle) {
        Notify(handle, WindowChange::Activated);
        SendMessageA(handle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(handle) ? 1 : 0), reinterpret_cast<LPARAM>(previous));
    }
    return previous;
}

HWND GetActiveWindow()
{
    if (activeWindow != nullptr && !IsWindow(activeWindow))
        activeWindow = nullptr;
    return activeWindow;
}
