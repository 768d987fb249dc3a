#pragma once

// One name being edited in a list's label editor: which row, how long the typed name is, and a
// refused name waiting for the editor to open on it again.

#include "platform/mfc/afxwin.h"

class CEditSession {
public:
    // The editor opened on a row whose name is `nLength` bytes long.
    void Begin(int nItem, int nLength);
    // The editor closed.
    void End();
    BOOL IsEditing(int nItem) const { return m_nItem != -1 && m_nItem == nItem; }
    // The row being edited, or -1.
    int GetItem() const { return m_nItem; }

    // The bytes typed so far, which the Length cell shows while the name is edited.
    int GetTypedLength() const { return m_nTypedLength; }
    // What the Length shows for the typed name, where it counts otherwise than in bytes.
    void SetTypedLength(int nLength) { m_nTypedLength = nLength; }
    // WM_LABELCHANGED from `hEditor`: takes its text's length as typed; the row being edited, or
    // -1 when none is.
    int TakeTypedLength(HWND hEditor);

    // Says why a typed name was refused and has `hDlg` open the editor on it again, with the
    // caret at `nCaret`: the list closes the current editor only after its notification is
    // answered, so the new one is opened by a posted WM_EDITAGAIN.
    void Refuse(HWND hDlg, int nItem, const CString& strName, LPCTSTR lpszMessage, int nCaret);
    BOOL IsRetryPending() const { return m_bRetryPending; }
    // While a key that leaves the editor has its name taken: a good rename then moves on to no
    // next row.
    void SetLeaving(BOOL bLeaving) { m_bLeaving = bLeaving; }
    BOOL IsLeaving() const { return m_bLeaving; }
    // WM_EDITAGAIN: opens the editor on the refused name.
    void Retry(CListCtrl& list, int nItem);

    // Opens the editor on a row holding `strText`, with the bytes from nStart to nEnd selected.
    static void OpenEditor(CListCtrl& list, int nItem, const CString& strText, int nStart, int nEnd);

private:
    int m_nItem = -1;
    int m_nTypedLength = 0;
    BOOL m_bRetryPending = FALSE;
    BOOL m_bLeaving = FALSE;
    CString m_strRetryName;
    int m_nRetryCaret = 0;
};
