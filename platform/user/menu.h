#pragma once

// Pop-up menus: a list of commands shown at a point, chosen by keys or the mouse while a menu
// loop runs, as TrackPopupMenu does. The menu is a window of the model (class "#32768") that
// paints itself; the loop reads every message and keeps keys and clicks for the menu, so the
// window with the focus keeps it.

#include "platform/user/window.h"

#include <string>
#include <vector>

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_SEPARATOR = 0x0800;

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// The menu window's class.
inline constexpr LPCSTR kMenuClassName = "#32768";

HMENU CreatePopupMenu();
// Adds a command (its text may hold "&" before the mnemonic and "\t" before the key that also
// gives the command) or, with MF_SEPARATOR, a line.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
int GetMenuItemCount(HMENU menu);
BOOL DestroyMenu(HMENU menu);

// Shows the menu with its top left corner at the screen point (moved to stay on the work area)
// and runs the menu loop until a command is chosen or the menu is dismissed (ESC, Alt, a click
// elsewhere). With TPM_RETURNCMD returns the command chosen, or 0; otherwise posts WM_COMMAND
// with it to `owner` and returns whether one was chosen. The right button chooses too with
// TPM_RIGHTBUTTON.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* reservedRect);

// Where an item of an open menu is, in screen coordinates; FALSE while the menu is not open.
BOOL GetMenuItemRect(HWND window, HMENU menu, UINT item, LPRECT rect);

namespace tarnwick::user {

// What a display shows of an open menu, and what tests read: the menu window's texts and the
// highlighted command. False for a window that is not an open menu.
struct MenuView {
    std::vector<std::string> texts; // as given, an empty text for a line
    std::vector<bool> enabled;      // whether each item can be chosen
    int hot = -1;                   // the highlighted item, or -1
    HMENU menu = nullptr;           // the menu shown
};
bool GetMenuView(HWND window, MenuView& view);
// The window of the menu open now, or null.
HWND GetOpenMenuWindow();

} // namespace tarnwick::user
