#pragma once

// Message boxes: ordinary modal dialogs of the model with an icon, a text and buttons.

#include "platform/user/dialog.h"

#include <string>

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONHAND = MB_ICONERROR;
inline constexpr UINT MB_ICONSTOP = MB_ICONERROR;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr UINT MB_ICONMASK = 0x000000F0;

// Shows the box modally to `owner` and returns the button pressed (IDOK or IDCANCEL); ESC
// answers IDOK when OK is the only button. A caption of null is "Error". Returns 0 for a
// button set other than MB_OK and MB_OKCANCEL, which the model does not offer.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace tarnwick::user {

struct MessageBoxInfo {
    std::string text;
    std::string caption;
    UINT type = 0; // buttons and icon, as given
};

// What a message box window shows; false for a window that is not a message box.
bool GetMessageBoxInfo(HWND window, MessageBoxInfo& info);

// Control ids inside a message box.
inline constexpr int kMessageBoxIconId = 20;
inline constexpr int kMessageBoxTextId = 0xFFFF;

} // namespace tarnwick::user
