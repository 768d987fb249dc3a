/*
 * Keeps the state of one label edit and of a refused name. Refuse stores the text and caret before
 * it posts WM_EDITAGAIN, because the message carries only the row; Retry then reads them back.
 */
#include "app/EditSession.h"

#include "app/AppMessages.h"

void CEditSession::Begin(int nItem, int nLength)
{
    m_nItem = nItem;
    m_nTypedLength = nLength;
}

void CEditSession::End()
{
    // m_nTypedLength keeps its last value; only the row tells that no edit is running.
    m_nItem = -1;
}

int CEditSession::TakeTypedLength(HWND hEditor)
{
    if (m_nItem >= 0)
        m_nTypedLength = ::GetWindowTextLengthA(hEditor);
    return m_nItem;
}

void CEditSession::Refuse(HWND hDlg, int nItem, const CString& strName, LPCTSTR lpszMessage, int nCaret)
{
    AfxMessageBox(lpszMessage, MB_OK);
    m_strRetryName = strName;
    m_nRetryCaret = nCaret;
    m_bRetryPending = TRUE;
    ::PostMessageA(hDlg, WM_EDITAGAIN, WPARAM(nItem), 0);
}

void CEditSession::Retry(CListCtrl& list, int nItem)
{
    m_bRetryPending = FALSE;
    OpenEditor(list, nItem, m_strRetryName, m_nRetryCaret, m_nRetryCaret);
}

void CEditSession::OpenEditor(CListCtrl& list, int nItem, const CString& strText, int nStart, int nEnd)
{
    // A retry comes from a posted message, so the list may have lost rows since.
    if (nItem < 0 || nItem >= list.GetItemCount())
        return;
    const HWND hEditor = list.EditLabel(nItem);
    if (hEditor != nullptr) {
        ::SetWindowTextA(hEditor, strText);
        ::SendMessageA(hEditor, EM_SETSEL, WPARAM(nStart), LPARAM(nEnd));
    }
}
