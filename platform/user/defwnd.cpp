/*
 * Gives each window message its default answer, and the text functions below reach a window's text
 * through those messages. DefWindowProcA finds the window's record from its handle, then reads or
 * changes that record, or turns the message into another one: Alt+F4 becomes WM_SYSCOMMAND, which
 * becomes WM_CLOSE, which destroys the window. Help and context menu requests climb from parent to
 * parent by the same route. Text and icon changes are stored first and then reported with Notify.
 */
#include "platform/user/window_record.h"

#include "platform/base/textcopy.h"
#include "platform/kernel/lasterror.h"
#include "platform/user/keyboard.h"
#include "platform/user/queue.h"

#include <algorithm>

using tarnwick::display::WindowChange;
using tarnwick::user::Find;
using tarnwick::user::Notify;
using tarnwick::user::Window;

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // lpszName may hold a resource id in place of a pointer, which must not be read as a
        // string.
        if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName))
            window->text = create->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        window->text = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        Notify(handle, WindowChange::Text);
        return TRUE;
    case WM_GETTEXT:
        return LRESULT(tarnwick::CopyWholeChars(window->text, reinterpret_cast<LPSTR>(lParam), wParam));
    case WM_GETTEXTLENGTH:
        return LRESULT(window->text.size());
    case WM_PAINT:
    case WM_ERASEBKGND:
        // Without validation the window would stay marked for painting and WM_PAINT would keep
        // coming.
        ValidateRect(handle, nullptr);
        return message == WM_ERASEBKGND ? 1 : 0;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are not part of its id, so 0xF063 counts as SC_CLOSE,
        // 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            SendMessageA(handle, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (tarnwick::user::HeldModifiers() & tarnwick::input::kAlt) != 0)
            PostMessageA(GetAncestor(handle, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F1 && tarnwick::user::HeldModifiers() == 0)
            SendMessageA(handle, WM_HELP, 0, 0);
        // The Menu key and Shift+F10 ask for the window's context menu at no point.
        if (wParam == VK_APPS || (wParam == VK_F10 && tarnwick::user::HeldModifiers() == tarnwick::input::kShift))
            SendMessageA(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle), LPARAM(-1));
        return 0;
    case WM_RBUTTONUP: {
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(handle, &point);
        // WM_CONTEXTMENU carries screen coordinates. Each is cut to 16 bits, so x = -5 travels as
        // 0xFFFB and reads back as -5 only through a signed macro such as GET_X_LPARAM.
        SendMessageA(handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle), MAKELPARAM(WORD(point.x), WORD(point.y)));
        return 0;
    }
    case WM_CONTEXTMENU:
        // Travels up to the first window that shows a menu for it.
        if ((window->style & WS_CHILD) != 0 && window->parent != nullptr)
            return SendMessageA(window->parent, WM_CONTEXTMENU, wParam, lParam);
        return 0;
    case WM_HELP:
        // Help travels up to the first window that answers it.
        if (window->parent != nullptr)
            return SendMessageA(window->parent, WM_HELP, wParam, lParam);
        return 0;
    case WM_SETICON: {
        // Any wParam other than ICON_BIG means the small icon. The replaced handle is returned and
        // not destroyed here.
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

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Sent as a message so that a control's own procedure can act on the new text.
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int maxCount)
{
    // Leaves an empty string if the window's procedure writes nothing. A negative maxCount is
    // raised to 0 below, since as an unsigned WPARAM it would become a huge buffer size.
    if (text != nullptr && maxCount > 0)
        text[0] = '\0';
    return int(SendMessageA(window, WM_GETTEXT, WPARAM(std::max(0, maxCount)), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window)
{
    return int(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}
