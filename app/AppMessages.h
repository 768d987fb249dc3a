#pragma once

// The program's own window messages, in one place so that no two share a number.
//
// WM_APP itself, posted to the main dialog with the row just renamed, moves the rename chain on:
// it opens the next row's editor once the list has closed the current one.

#include "platform/mfc/afxwin.h"

// Posted to a dialog to open its list's editor again on a row whose typed name was refused;
// wParam is the row.
inline constexpr UINT WM_EDITAGAIN = WM_APP + 1;

// Sent by the results list to its parent each time the text of the open label editor changes;
// lParam is the editor.
inline constexpr UINT WM_LABELCHANGED = WM_APP + 2;
