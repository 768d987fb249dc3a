#pragma once

#include "platform/mfc/afxwin.h"

// A list of names to rename (the results, the plan), which passes on what its label editor tells
// it of typing (WM_LABELCHANGED), so that the dialog can show the length of the name as it is
// being typed.
// The results list's columns, in their order.
enum RESULTCOLUMN {
    rcName,
    rcLength,
    rcFolder, // "In Folder": the folder, ending in a separator
    rcProblem, // what a destination refuses, when the rows are a destination's problems
};

class CResultsList : public CListCtrl {
protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
