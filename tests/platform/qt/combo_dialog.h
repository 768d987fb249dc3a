#pragma once

// A small dialog with a labelled drop-down list of destination profiles and OK and Cancel, for
// the tests and for looking at the combo box on a screen.

#include "platform/user/dialog.h"

namespace tarnwick::test {

inline constexpr int kComboLabelId = 200;
inline constexpr int kComboId = 201;

DialogTemplate ComboDialogTemplate();

// Gives the combo box its strings and selects the first.
void FillCombo(HWND combo);
inline constexpr const char* kComboStrings[] = {"Windows (NTFS)", "Linux (ext4)", "macOS (APFS)", "CD-ROM (ISO 9660)",
                                                "USB stick (exFAT)"};

} // namespace tarnwick::test
