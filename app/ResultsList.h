#pragma once

#include "platform/mfc/afxwin.h"

// Sent to the list's parent each time the text of the open label editor changes; lParam is the
// editor.
inline constexpr UINT WM_LABELCHANGED = WM_APP + 2;

// The results list, which passes on what its label editor tells it of typing, so that the
// dialog can show the length of the name as it is being typed.
class CResultsList : public CListCtrl {
protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
