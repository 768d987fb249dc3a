#pragma once

// What the dialog manager keeps for each dialog window.

#include "platform/gdi/owned.h"
#include "platform/user/dialog.h"
#include "platform/user/window_record.h"

namespace tarnwick::user {

struct DialogData {
    DLGPROC procedure = nullptr;
    LONG_PTR messageResult = 0;  // DWLP_MSGRESULT
    LONG_PTR user = 0;           // DWLP_USER
    HFONT font = nullptr;         // the template's font, or the stock one
    gdi::OwnedObject ownFont;     // the template's font, made for this dialog alone
    SIZE baseUnits{};            // horizontal and vertical base units in pixels
    int defaultId = 0;           // set by DM_SETDEFID; 0 until then
    bool ended = false;
    INT_PTR result = 0;
    HWND lastFocus = nullptr;    // the control that had the focus when the dialog lost it
    HWND disabledOwner = nullptr; // disabled for the modal run; enabled again by EndDialog
};

DialogData* FindDialog(HWND window);
LONG_PTR GetDialogLong(Window& window, int index);
LONG_PTR SetDialogLong(Window& window, int index, LONG_PTR value);

// Gives a control the focus as the dialog manager does: an edit gets all its text selected.
void FocusDialogControl(HWND control);

// The id of the default push button: as set by DM_SETDEFID, else the first button with the
// default push style, else IDOK.
int DefaultButtonId(HWND dialog);

} // namespace tarnwick::user
