#pragma once

// What a display driver gives the model: a person's keys, typing and clicks, turned into the
// messages Windows would queue for them.

#include "platform/user/keyboard.h"

#include <string_view>

namespace tarnwick::input {

// A key pressed and released. Goes to the focus window, or the active window when no window
// has the focus; a key held with Alt becomes WM_SYSKEYDOWN. Dropped while the target or its
// top-level window is disabled.
void PressKey(UINT virtualKey, unsigned modifiers = kNoModifiers);

// Characters typed, as WM_CHAR messages (one per byte) to the focus window.
void TypeText(std::string_view text);

// A left click at a point in the window's client coordinates (a double click when asked).
// Dropped for a window that is gone, hidden or disabled.
void Click(HWND window, POINT point, unsigned modifiers = kNoModifiers, bool doubleClick = false);
// The second press of a double click, after a click at the same point: WM_LBUTTONDBLCLK and
// the button's release, as the window system reports the second press on its own.
void SecondClick(HWND window, POINT point, unsigned modifiers = kNoModifiers);
// A click of the right button, which asks for a context menu.
void RightClick(HWND window, POINT point, unsigned modifiers = kNoModifiers);
// A click in the middle of the window's client area.
void ClickCenter(HWND window, unsigned modifiers = kNoModifiers);

// The close box of a top-level window.
void Close(HWND window);

} // namespace tarnwick::input
