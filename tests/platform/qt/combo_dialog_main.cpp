// Shows the combo box dialog on the screen until it is closed, for looking at the combo box and
// for the screen tests: qt_combo_dialog. OK prints the chosen string and ends with 0; Cancel
// ends with 1.

#include "platform/qt/qt_display.h"
#include "platform/user/controls.h"
#include "tests/platform/qt/combo_dialog.h"

#include <cstdio>
#include <string>

namespace {

std::string g_chosen;

INT_PTR ComboProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        tarnwick::test::FillCombo(GetDlgItem(dialog, tarnwick::test::kComboId));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            char text[128] = {};
            GetWindowTextA(GetDlgItem(dialog, tarnwick::test::kComboId), text, sizeof text);
            g_chosen = text;
        }
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int main(int argc, char** argv)
{
    tarnwick::qt::QtDisplay display(argc, argv);
    const tarnwick::display::ScopedDriver scope(display);
    const DialogTemplate dialogTemplate = tarnwick::test::ComboDialogTemplate();
    if (DialogBoxIndirectParamA(nullptr, &dialogTemplate, nullptr, ComboProcedure, 0) != IDOK)
        return 1;
    std::printf("%s\n", g_chosen.c_str());
    return 0;
}
