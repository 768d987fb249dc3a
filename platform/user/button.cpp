/*
 * Implements the window procedure that push buttons and group boxes share. A press by mouse or
 * space bar sets the pushed state; the release clears it and then sends BN_CLICKED to the parent,
 * while losing the focus clears it without a click. The state hangs on the window record and is
 * made when a message first needs it.
 */
#include "platform/user/control_procs.h"

#include "platform/user/dialog.h"
#include "platform/user/keyboard.h"
#include "platform/user/window_record.h"

namespace tarnwick::user {
namespace {

struct ButtonData : WindowData {
    bool pushed = false;   // held down by the mouse or the space bar
    bool focused = false;
};

ButtonData& DataOf(Window& window)
{
    if (window.control == nullptr)
        window.control = std::make_unique<ButtonData>();
    // The cast relies on a button's control data being made here and nowhere else.
    return static_cast<ButtonData&>(*window.control);
}

DWORD TypeOf(const Window& window)
{
    return window.style & BS_TYPEMASK;
}

bool IsPushButton(const Window& window)
{
    return TypeOf(window) == BS_PUSHBUTTON || TypeOf(window) == BS_DEFPUSHBUTTON;
}

// An unchanged state returns early, so the repeated WM_KEYDOWN of a held space bar causes no
// repaint, and WM_KILLFOCUS can call this without checking first.
void SetPushed(HWND handle, Window& window, bool pushed)
{
    ButtonData& data = DataOf(window);
    if (data.pushed == pushed)
        return;
    data.pushed = pushed;
    InvalidateRect(handle, nullptr, TRUE);
    Notify(handle, display::WindowChange::Content);
}

void Clicked(HWND handle)
{
    NotifyParent(handle, BN_CLICKED);
}

LRESULT ButtonWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = Find(handle);
    if (window == nullptr)
        return 0;
    ButtonData& data = DataOf(*window);
    const bool groupBox = TypeOf(*window) == BS_GROUPBOX;
    switch (message) {
    case WM_GETDLGCODE:
        if (groupBox)
            return DLGC_STATIC;
        return DLGC_BUTTON | (TypeOf(*window) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_NCHITTEST:
        // A group box lets the mouse through, so that the controls inside its frame get their
        // clicks.
        return groupBox ? HTTRANSPARENT : HTCLIENT;
    case WM_SETFONT:
        window->font = reinterpret_cast<HFONT>(wParam);
        Notify(handle, display::WindowChange::Font);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProcA(handle, message, wParam, lParam);
        InvalidateRect(handle, nullptr, TRUE);
        return result;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // a push button takes the second press of a double click as a press
        if (groupBox)
            return 0;
        SetFocus(handle);
        // SetFocus runs other windows' handlers, which may destroy this button; the record is
        // touched again only if the handle still lives.
        if (IsWindow(handle))
            SetPushed(handle, *window, true);
        return 0;
    case WM_LBUTTONUP:
        if (groupBox || !data.pushed)
            return 0;
        // The state is cleared before the parent hears of the click, because its handler may
        // destroy the button. Nothing after Clicked may use window or data.
        SetPushed(handle, *window, false);
        Clicked(handle);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && IsPushButton(*window))
            SetPushed(handle, *window, true);
        return DefWindowProcA(handle, message, wParam, lParam);
    case WM_KEYUP:
        if (wParam == VK_SPACE && data.pushed) {
            SetPushed(handle, *window, false);
            Clicked(handle);
        }
        return 0;
    case WM_KILLFOCUS:
        data.focused = false;
        SetPushed(handle, *window, false);
        return 0;
    case WM_SETFOCUS:
        data.focused = true;
        return 0;
    case BM_CLICK:
        // Reports a click without passing through the pushed state; a disabled button ignores it.
        if (!groupBox && IsWindowEnabled(handle))
            Clicked(handle);
        return 0;
    case BM_GETSTATE:
        return (data.pushed ? BST_PUSHED : 0) | (data.focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(handle, *window, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Only the low 16 bits, which hold the button's own styles, are replaced: 0x50010000 with
        // wParam 1 becomes 0x50010001, so visibility and the other window styles stay.
        window->style = (window->style & ~0xFFFFu) | DWORD(wParam & 0xFFFF);
        Notify(handle, display::WindowChange::Style);
        if (LOWORD(WPARAM(lParam)) != 0)
            InvalidateRect(handle, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProcA(handle, message, wParam, lParam);
    }
}

} // namespace

WNDPROC ButtonProcedure()
{
    return ButtonWindowProc;
}

} // namespace tarnwick::user
