/*
 * Builds the template of a small dialog around a drop-down list and fills that list once its
 * window exists. The template carries no strings for the list, so a caller that opens it has to
 * pass the combo's window to FillCombo afterwards.
 */
#include "tests/platform/qt/combo_dialog.h"

#include "platform/user/controls.h"

namespace tarnwick::test {

DialogTemplate ComboDialogTemplate()
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT | DS_MODALFRAME | DS_CENTER;
    dialog.cx = 220;
    dialog.cy = 60;
    dialog.caption = "Combo box";
    dialog.font = {"MS Shell Dlg", 8, 0, 0, 1};
    dialog.items = {
        {kComboLabelId, "Static", "C&heck for:", 7, 9, 40, 8, WS_VISIBLE, 0},
        {kComboId, "ComboBox", "", 50, 7, 110, 80, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0},
        {IDOK, "Button", "OK", 165, 7, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {IDCANCEL, "Button", "Cancel", 165, 25, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    };
    return dialog;
}

void FillCombo(HWND combo)
{
    for (const char* each : kComboStrings)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(each));
    // Adding strings selects nothing, so without this the field would stay blank.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

} // namespace tarnwick::test
