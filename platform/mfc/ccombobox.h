#pragma once

// CComboBox: the framework's wrapper of a drop-down list combo box.

#include "platform/mfc/cstring.h"
#include "platform/mfc/cwnd.h"
#include "platform/user/controls.h"

class CComboBox : public CWnd {
public:
    // The index the string went to, or CB_ERR.
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    // The strings left, or CB_ERR.
    int DeleteString(UINT nIndex);
    void ResetContent();
    int GetCount() const;
    // The selected string's index, or CB_ERR for none.
    int GetCurSel() const;
    // -1 clears the selection; the index selected, or CB_ERR. The parent hears nothing of it.
    int SetCurSel(int nSelect);
    // The string's length, or CB_ERR; `lpszText` must hold GetLBTextLen(nIndex) + 1 bytes.
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    // The whole string; empty for an index out of range.
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    // The first string after `nIndexStart` (-1: from the first) equal to `lpszFind`, letter case
    // not counting; CB_ERR when none is.
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    // The owner's value kept with a string; CB_ERR for an index out of range.
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
};
