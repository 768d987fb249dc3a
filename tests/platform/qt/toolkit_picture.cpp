// Saves a picture of the demo dialog as the Qt driver shows it, with a row's label being
// edited: toolkit_picture FILE.png. Runs on any Qt platform; QT_QPA_PLATFORM=offscreen needs
// no screen.

#include "platform/qt/qt_display.h"
#include "platform/user/listview.h"
#include "tests/platform/qt/demo_dialog.h"

#include <cstdio>

namespace {

INT_PTR DemoProcedure(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Runs what the dialog has queued, as its message loop would.
void Settle(HWND dialog)
{
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    tarnwick::qt::QtDisplay display(argc, argv);
    const tarnwick::display::ScopedDriver scope(display);

    const DialogTemplate dialogTemplate = tarnwick::test::DemoDialogTemplate();
    const HWND dialog = CreateDialogIndirectParamA(nullptr, &dialogTemplate, nullptr, DemoProcedure, 0);
    const HWND list = GetDlgItem(dialog, tarnwick::test::kDemoListId);
    tarnwick::test::FillDemoList(list);
    SetFocus(list);
    SendMessageA(list, LVM_EDITLABELA, 2, 0);
    Settle(dialog);

    const bool saved = display.SaveWindowImage(dialog, argv[1]);
    DestroyWindow(dialog);
    if (!saved) {
        std::fprintf(stderr, "could not save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
