#pragma once

#include "platform/mfc/afxwin.h"

// The results list, which passes on what its label editor tells it of typing (WM_LABELCHANGED),
// so that the dialog can show the length of the name as it is being typed.
class CResultsList : public CListCtrl {
protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
