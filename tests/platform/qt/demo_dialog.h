#pragma once

// A small dialog like the program's own: a labelled folder edit, a search button, a list of
// long file names with their lengths and folders, a note and a close button.

#include "platform/user/dialog.h"

namespace tarnwick::test {

inline constexpr int kDemoLabelId = 100;
inline constexpr int kDemoEditId = 101;
inline constexpr int kDemoListId = 102;
inline constexpr int kDemoNoteId = 103;

DialogTemplate DemoDialogTemplate();

// Gives the list its three columns (name, length and folder) and its rows.
void FillDemoList(HWND list);
inline constexpr int kDemoRowCount = 6;

} // namespace tarnwick::test
