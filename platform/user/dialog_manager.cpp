/*
 * Moves the focus and presses buttons in a dialog from the keyboard. A message loop hands its
 * messages to IsDialogMessageA, which asks the target window through WM_GETDLGCODE what it keeps
 * for itself, then acts on the key or dispatches the message as usual. Tab goes through
 * GetNextDlgTabItem and typed letters through HandleMnemonic; both use FocusDialogControl to move
 * the focus. Nothing is remembered between calls: child order, styles and focus are read afresh.
 */
#include "platform/user/dialog_data.h"

#include "platform/user/controls.h"
#include "platform/user/keyboard.h"
#include "platform/user/queue.h"

#include <cctype>
#include <vector>

namespace {

// By the control's own styles: while the dialog is being made it is not visible yet.
bool CanTakeFocus(HWND control)
{
    const auto style = DWORD(GetWindowLongPtrA(control, GWL_STYLE));
    return (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

std::vector<HWND> Children(HWND dialog)
{
    // A snapshot in z-order, top first, which serves as the tab order. Callers can index it and
    // wrap round even if messages they send change the window tree.
    std::vector<HWND> children;
    for (HWND child = GetTopWindow(dialog); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

// The control of `dialog` that holds `window`, or `window` itself when it is a direct child.
HWND ControlOf(HWND dialog, HWND window)
{
    // Climbs one parent at a time, and runs out to null when `window` is null, the dialog itself
    // or outside it.
    while (window != nullptr && GetAncestor(window, GA_PARENT) != dialog)
        window = GetAncestor(window, GA_PARENT);
    return window;
}

// The letter after a single '&' in a control's text, lower-cased; 0 when it has none.
char MnemonicOf(HWND control)
{
    char text[256];
    GetWindowTextA(control, text, sizeof text);
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '&')
            continue;
        if (p[1] == '&') {
            // Steps over both characters of "&&", a literal ampersand: "A && &B" gives 'b'.
            ++p;
            continue;
        }
        return char(std::tolower(static_cast<unsigned char>(p[1])));
    }
    return 0;
}

void ClickButton(HWND dialog, int id)
{
    // Only a disabled button stops the command. An id with no control still sends WM_COMMAND, with
    // a null lParam.
    HWND button = GetDlgItem(dialog, id);
    if (button != nullptr && !IsWindowEnabled(button))
        return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

bool HandleMnemonic(HWND dialog, HWND focus, char typed)
{
    const char wanted = char(std::tolower(static_cast<unsigned char>(typed)));
    const std::vector<HWND> children = Children(dialog);
    if (children.empty())
        return false;
    // The search begins just after the focused control and ends with it, so a letter shared by
    // several controls reaches the next one first. With four children and the focus on index 2 the
    // order is 3, 0, 1, 2; a focus not among them starts at 0.
    std::size_t start = 0;
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i] == focus)
            start = i + 1;
    for (std::size_t step = 0; step < children.size(); ++step) {
        HWND control = children[(start + step) % children.size()];
        if (!CanTakeFocus(control) || MnemonicOf(control) != wanted)
            continue;
        const LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
        if ((code & DLGC_BUTTON) != 0) {
            SendMessageA(control, BM_CLICK, 0, 0);
        } else if ((code & DLGC_STATIC) != 0) {
            // A label's mnemonic moves to the control that follows it.
            for (HWND next = GetWindow(control, GW_HWNDNEXT); next != nullptr; next = GetWindow(next, GW_HWNDNEXT)) {
                if (CanTakeFocus(next) && (SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) == 0) {
                    tarnwick::user::FocusDialogControl(next);
                    break;
                }
            }
        } else {
            tarnwick::user::FocusDialogControl(control);
        }
        return true;
    }
    return false;
}

} // namespace

namespace tarnwick::user {

void FocusDialogControl(HWND control)
{
    SetFocus(control);
    // EM_SETSEL from 0 to -1 selects the whole text, so typing replaces it.
    if ((SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0)
        SendMessageA(control, EM_SETSEL, 0, -1);
}

} // namespace tarnwick::user

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    std::vector<HWND> stops;
    for (HWND child : Children(dialog))
        if ((GetWindowLongPtrA(child, GWL_STYLE) & WS_TABSTOP) != 0 && CanTakeFocus(child))
            stops.push_back(child);
    if (stops.empty())
        return nullptr;
    // The list's size stands for "not found", as when `control` is null or no tab stop.
    std::size_t at = stops.size();
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == control)
            at = i;
    if (at == stops.size())
        return previous ? stops.back() : stops.front();
    // Adding the size before subtracting keeps the unsigned index from wrapping below zero: of
    // three stops, back from 0 gives (0 + 3 - 1) % 3 = 2.
    return previous ? stops[(at + stops.size() - 1) % stops.size()] : stops[(at + 1) % stops.size()];
}

BOOL IsDialogMessageA(HWND dialog, LPMSG message)
{
    if (message == nullptr || !IsWindow(dialog))
        return FALSE;
    // FALSE leaves the message to the caller. Past this point the answer is TRUE even for a
    // message merely dispatched below, so the caller must not dispatch it again.
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd))
        return FALSE;

    const LRESULT code = SendMessageA(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
    const bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
    const unsigned held = tarnwick::user::HeldModifiers();

    switch (message->message) {
    case WM_KEYDOWN:
        if (wantsAll)
            break;
        switch (message->wParam) {
        case VK_TAB:
            // This break leaves only the inner switch; the key then goes on to the dispatch at the
            // end.
            if ((code & DLGC_WANTTAB) != 0)
                break;
            if (HWND next = GetNextDlgTabItem(dialog, ControlOf(dialog, GetFocus()), (held & tarnwick::input::kShift) != 0))
                tarnwick::user::FocusDialogControl(next);
            return TRUE;
        case VK_RETURN: {
            HWND focus = ControlOf(dialog, GetFocus());
            const LRESULT focusCode = focus != nullptr ? SendMessageA(focus, WM_GETDLGCODE, 0, 0) : 0;
            // A focused push button is the one RETURN presses; otherwise the default button.
            if ((focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0)
                ClickButton(dialog, GetDlgCtrlID(focus));
            else
                ClickButton(dialog, tarnwick::user::DefaultButtonId(dialog));
            return TRUE;
        }
        case VK_ESCAPE:
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return TRUE;
        case 'C':
        case VK_INSERT:
            // A button copies nothing of its own: Ctrl+C asks the dialog to copy, as a message
            // box copies its caption and text.
            if (held == tarnwick::input::kControl && (code & DLGC_BUTTON) != 0) {
                SendMessageA(dialog, WM_COPY, 0, 0);
                return TRUE;
            }
            break;
        default:
            break;
        }
        break;
    case WM_KEYUP:
        if (!wantsAll && (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE || message->wParam == VK_TAB))
            return TRUE;
        break;
    case WM_CHAR:
        // The dialog keys have been handled as keys; their characters go nowhere.
        if (!wantsAll && (message->wParam == '\r' || message->wParam == 0x1B || message->wParam == '\t'))
            return TRUE;
        // Plain letters act as mnemonics only where the target takes no characters. Space is left
        // out and dispatched, and a letter that matches nothing is dropped silently.
        if ((code & DLGC_WANTCHARS) == 0 && !wantsAll && message->wParam > ' ') {
            HandleMnemonic(dialog, ControlOf(dialog, GetFocus()), char(message->wParam));
            return TRUE;
        }
        break;
    case WM_SYSCHAR:
        // Alt with a letter is tried whatever the target's dialog code says, so it also works from
        // an edit.
        if (!HandleMnemonic(dialog, ControlOf(dialog, GetFocus()), char(message->wParam)))
            MessageBeep(0);
        return TRUE;
    default:
        break;
    }
    TranslateMessage(message);
    DispatchMessageA(message);
    return TRUE;
}
