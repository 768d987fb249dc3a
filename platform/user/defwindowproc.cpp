/*
 * Supplies the default answer to window messages, tracks which window has the focus and which is
 * active, and keeps each window's update rectangle. The text functions go through messages, so a
 * window procedure can answer for itself before the default reads or writes the stored text. Focus
 * and activation are two process-wide handles, changed before the affected windows are told, so
 * handlers see the new state and may change it again. Invalidation gathers into one rectangle per
 * window, which UpdateWindow turns into a WM_PAINT and then clears.
 */
#include "platform/user/window_record.h"

#include "platform/base/codepage.h"
#include "platform/user/keyboard.h"
#include "platform/user/queue.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

using tarnwick::display::WindowChange;
using tarnwick::user::Find;
using tarnwick::user::Notify;
using tarnwick::user::Window;

namespace {

// May name a window that has since been destroyed; GetFocus clears it when it finds that.
HWND g_focus = nullptr;
// Holds a root window, since SetFocus and SetActiveWindow both store the GA_ROOT ancestor.
HWND g_active = nullptr;

// Copies at most maxCount - 1 bytes of `text`, never half a character, and terminates.
int CopyText(const std::string& text, LPSTR buffer, int maxCount)
{
    if (buffer == nullptr || maxCount <= 0)
        return 0;
    int copied = 0;
    while (copied < int(text.size())) {
        const int length = tarnwick::CharLength(std::string_view(text).substr(std::size_t(copied)));
        // One byte is kept for the terminator. With maxCount 4 and characters of 1, 2 and 2 bytes,
        // the first two fit (3 bytes) and the third would make 5, so 3 is returned.
        if (copied + length > maxCount - 1)
            break;
        copied += length;
    }
    std::memcpy(buffer, text.data(), std::size_t(copied));
    buffer[copied] = '\0';
    return copied;
}

} // namespace

namespace tarnwick::user {

void ForgetFocusAndActivation()
{
    // Sends no messages, unlike SetFocus(nullptr) and SetActiveWindow(nullptr).
    g_focus = nullptr;
    g_active = nullptr;
}

} // namespace tarnwick::user

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // A name that is a small integer is a resource id and must not be read as a string.
        if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName))
            window->text = create->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        // A null text clears the title; a std::string must not be assigned from a null pointer.
        window->text = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        Notify(handle, WindowChange::Text);
        return TRUE;
    case WM_GETTEXT:
        return CopyText(window->text, reinterpret_cast<LPSTR>(lParam), int(wParam));
    case WM_GETTEXTLENGTH:
        return LRESULT(window->text.size());
    case WM_PAINT:
    case WM_ERASEBKGND:
        // Nothing is drawn here. Validating clears needsPaint, so UpdateWindow does not ask again
        // for the same area.
        ValidateRect(handle, nullptr);
        return message == WM_ERASEBKGND ? 1 : 0;
    case WM_CLOSE:
        // `window` may be gone after this call, so it is not touched again.
        DestroyWindow(handle);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command for itself, so 0xF063 has to compare as
        // 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        // Posted, not sent, so that the key message is finished before the window starts to close.
        // The root gets it even when a child has the focus.
        if (wParam == VK_F4 && (tarnwick::user::HeldModifiers() & tarnwick::input::kAlt) != 0)
            PostMessageA(GetAncestor(handle, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F1 && tarnwick::user::HeldModifiers() == 0)
            SendMessageA(handle, WM_HELP, 0, 0);
        return 0;
    case WM_HELP:
        // Help travels up to the first window that answers it.
        if (window->parent != nullptr)
            return SendMessageA(window->parent, WM_HELP, wParam, lParam);
        return 0;
    case WM_SETICON: {
        // Any wParam other than ICON_BIG means the small icon. The reference lets one piece of
        // code read the old icon and store the new one.
        HICON& slot = wParam == ICON_BIG ? window->bigIcon : window->smallIcon;
        const HICON previous = slot;
        slot = reinterpret_cast<HICON>(lParam);
        Notify(handle, WindowChange::Style);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? window->bigIcon : window->smallIcon);
    case WM_NCHITTEST:
        return HTCLIENT;
    default:
        return 0;
    }
}

HWND SetFocus(HWND handle)
{
    const HWND previous = g_focus;
    // An unknown handle leaves the focus where it is.
    if (handle != nullptr && Find(handle) == nullptr)
        return nullptr;
    if (handle == previous)
        return previous;
    // Stored before any message goes out: GetFocus inside the handler then gives the new window,
    // and the check below can tell whether the handler moved the focus.
    g_focus = handle;
    if (previous != nullptr && IsWindow(previous))
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    if (g_focus != handle)
        return previous; // the kill-focus handler moved the focus itself
    if (handle != nullptr) {
        // Activation follows the focus to its root window. No WM_ACTIVATE is sent from here;
        // SetActiveWindow sends that.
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
    // Goes through the getter so that a destroyed window is not taken for the previous one.
    const HWND previous = GetActiveWindow();
    if (handle != nullptr && Find(handle) == nullptr)
        return nullptr;
    // A child cannot be active itself; its root window stands in for it.
    if (handle != nullptr)
        handle = GetAncestor(handle, GA_ROOT);
    if (handle == previous)
        return previous;
    g_active = handle;
    // The old window hears first, with wParam 0 and the new window in lParam.
    if (previous != nullptr)
        SendMessageA(previous, WM_ACTIVATE, 0, reinterpret_cast<LPARAM>(handle));
    // The handler may have activated something else, in which case this window is not told that it
    // is active.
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

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    if (!IsWindow(window))
        return FALSE;
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int maxCount)
{
    // Leaves an empty text in the buffer even if the window does not answer WM_GETTEXT.
    if (text != nullptr && maxCount > 0)
        text[0] = '\0';
    // A negative count would turn into a huge unsigned buffer size in WPARAM.
    return int(SendMessageA(window, WM_GETTEXT, WPARAM(std::max(0, maxCount)), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window)
{
    return int(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase)
{
    // A null handle means all windows, each in full; `rect` is ignored then.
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
    // Joins the new area to the pending one as a bounding box: (0,0,10,10) and (20,20,30,30) give
    // (0,0,30,30).
    if (window->needsPaint)
        UnionRect(&area, &area, &window->updateRect);
    window->updateRect = area;
    window->needsPaint = true;
    // A request to erase stays in force until validation, even if later calls do not ask for it.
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
    // A caller may pass null just to ask whether painting is due. The rectangle is empty when it
    // is not.
    if (rect != nullptr)
        *rect = window->needsPaint ? window->updateRect : RECT{};
    return window->needsPaint ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND handle)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return FALSE;
    // A hidden window keeps its update area for a later call.
    if (window->needsPaint && IsWindowVisible(handle)) {
        SendMessageA(handle, WM_PAINT, 0, 0);
        // Clears the area even if the handler did not. It looks the handle up anew, as the handler
        // may have destroyed the window.
        ValidateRect(handle, nullptr);
    }
    return TRUE;
}

BOOL MessageBeep(UINT)
{
    return TRUE;
}

int wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    // Windows' buffer for this call is 1024 bytes at most.
    std::va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, 1024, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, so 2000 characters are reported
    // as the 1023 that were stored.
    return std::min(written, 1023);
}
