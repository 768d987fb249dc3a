/*
 * Queues keys, typed text and clicks through user::PostInput. Keyboard input looks up its target
 * when called, while mouse input is given one; both are dropped unless TakesInput accepts the
 * window at that moment. A press is queued together with its release.
 */
#include "platform/user/input.h"

#include "platform/user/queue.h"
#include "platform/user/window_record.h"

namespace tarnwick::input {
namespace {

// Input reaches a window only while it and its top-level window take input.
bool TakesInput(HWND window)
{
    return window != nullptr && IsWindowEnabled(window) && IsWindowEnabled(GetAncestor(window, GA_ROOT))
        && IsWindowVisible(window);
}

HWND KeyboardTarget()
{
    HWND target = GetFocus();
    return target != nullptr ? target : GetActiveWindow();
}

// Alt has no flag among the mouse keys, so it travels only in the modifiers passed to PostInput.
WPARAM MouseKeys(unsigned modifiers)
{
    WPARAM keys = 0;
    if ((modifiers & kShift) != 0)
        keys |= MK_SHIFT;
    if ((modifiers & kControl) != 0)
        keys |= MK_CONTROL;
    return keys;
}

// A press of the left button and its release.
void Press(HWND window, UINT message, POINT point, unsigned modifiers)
{
    // Negative coordinates survive as 16-bit values: -1 becomes 0xFFFF, which a reader must take
    // as signed.
    const LPARAM where = MAKELPARAM(WORD(point.x), WORD(point.y));
    const WPARAM keys = MouseKeys(modifiers);
    // The button's own flag is set on the press but not on the release, when it is up again.
    user::PostInput(window, message, keys | MK_LBUTTON, where, modifiers);
    user::PostInput(window, WM_LBUTTONUP, keys, where, modifiers);
}

} // namespace

void PressKey(UINT virtualKey, unsigned modifiers)
{
    HWND target = KeyboardTarget();
    if (!TakesInput(target))
        return;
    const bool alt = (modifiers & kAlt) != 0;
    user::PostInput(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, 1, modifiers);
    // The top two bits say that the key was down and is now released; the low part is a repeat
    // count of one.
    user::PostInput(target, alt ? WM_SYSKEYUP : WM_KEYUP, virtualKey, LPARAM(0xC0000001), modifiers);
}

void TypeText(std::string_view text)
{
    HWND target = KeyboardTarget();
    if (!TakesInput(target))
        return;
    // Without the unsigned cast, a byte above 0x7F could be sign-extended to a huge value.
    for (char ch : text)
        user::PostInput(target, WM_CHAR, WPARAM(static_cast<unsigned char>(ch)), 1, kNoModifiers);
}

void Click(HWND window, POINT point, unsigned modifiers, bool doubleClick)
{
    if (!TakesInput(window))
        return;
    // A double click queues four messages: down, up, double click, up.
    Press(window, WM_LBUTTONDOWN, point, modifiers);
    if (doubleClick)
        Press(window, WM_LBUTTONDBLCLK, point, modifiers);
}

void SecondClick(HWND window, POINT point, unsigned modifiers)
{
    if (TakesInput(window))
        Press(window, WM_LBUTTONDBLCLK, point, modifiers);
}

void RightClick(HWND window, POINT point, unsigned modifiers)
{
    if (!TakesInput(window))
        return;
    const LPARAM where = MAKELPARAM(WORD(point.x), WORD(point.y));
    const WPARAM keys = MouseKeys(modifiers);
    user::PostInput(window, WM_RBUTTONDOWN, keys | MK_RBUTTON, where, modifiers);
    user::PostInput(window, WM_RBUTTONUP, keys, where, modifiers);
}

void ClickCenter(HWND window, unsigned modifiers)
{
    RECT client{};
    if (!GetClientRect(window, &client))
        return;
    // The client rectangle starts at zero, so 200 by 50 gives (100, 25).
    Click(window, {client.right / 2, client.bottom / 2}, modifiers);
}

void Close(HWND window)
{
    HWND root = GetAncestor(window, GA_ROOT);
    // Only the root's enabled state counts here, not its visibility.
    if (root == nullptr || !IsWindowEnabled(root))
        return;
    user::PostInput(root, WM_SYSCOMMAND, SC_CLOSE, 0, kNoModifiers);
}

} // namespace tarnwick::input
