#include "app/TarnwickDlg.h"

#include "app/FileUri.h"
#include "platform/kernel/lasterror.h"
#include "platform/user/clipboard.h"
#include "resources/resource.h"
#include "search/RenameRules.h"

#include <cstring>

BOOL CTarnwickDlg::PreTranslateMessage(MSG* pMsg)
{
    // A click elsewhere takes the typed name by taking the focus; keys and the close box take it
    // the same way before they act, and a refused name spends them.
    if (m_nEditItem != -1 && IsLeavingEditor(*pMsg)) {
        if (!TakeTypedName())
            return TRUE;
        // The key was the editor's, which is gone: it goes on from where the focus is now.
        if (!::IsWindow(pMsg->hwnd))
            pMsg->hwnd = ::GetFocus();
    }
    if (pMsg->hwnd == m_list.GetSafeHwnd() && pMsg->message == WM_KEYDOWN && pMsg->wParam == 'C'
        && GetKeyState(VK_CONTROL) < 0) {
        CopySelectedPaths();
        return TRUE;
    }
    if (pMsg->hwnd == m_list.GetSafeHwnd() && pMsg->message == WM_KEYDOWN && pMsg->wParam == 'S'
        && GetKeyState(VK_CONTROL) < 0) {
        if (GetKeyState(VK_SHIFT) < 0)
            ShortenRows(FALSE);
        else
            ExportList();
        return TRUE;
    }
    if (pMsg->hwnd == m_list.GetSafeHwnd() && pMsg->message == WM_KEYDOWN && pMsg->wParam == 'Z'
        && GetKeyState(VK_CONTROL) < 0) {
        UndoLastRenames();
        return TRUE;
    }
    if (pMsg->hwnd == m_list.GetSafeHwnd() && pMsg->message == WM_KEYDOWN
        && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_F2)) {
        const int nItem = m_list.GetNextItem(-1, LVNI_FOCUSED);
        if (nItem != -1) {
            m_list.EditLabel(nItem);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CTarnwickDlg::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    m_nEditItem = reinterpret_cast<const LV_DISPINFO*>(pNMHDR)->item.iItem;
    *pResult = 0;
}

void CTarnwickDlg::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pDispInfo = reinterpret_cast<const LV_DISPINFO*>(pNMHDR);
    *pResult = FALSE;
    const int nItem = pDispInfo->item.iItem;
    m_nEditItem = -1;
    if (pDispInfo->item.pszText == nullptr) {
        ShowNameLength(nItem, m_list.GetItemText(nItem, 0).GetLength());
        return;
    }

    const CString strNewName(pDispInfo->item.pszText);
    int nCaret = 0;
    if (LPCTSTR lpszFault = FindNameFault(strNewName, nCaret)) {
        RefuseName(nItem, strNewName, lpszFault, nCaret);
        return;
    }

    const CString strFolder = m_list.GetItemText(nItem, 2);
    const CString strOldName = m_list.GetItemText(nItem, 0);
    const DWORD_PTR nFolder = m_list.GetItemData(nItem);
    FILE_ID_INFO fileId{};
    SetLastError(ERROR_SUCCESS);
    if (nFolder >= m_folderIds.size() || !RenameInFolder(strFolder, m_folderIds[nFolder], strOldName, strNewName, &fileId)) {
        const CString strReason = GetRenameFailureReason(GetLastError());
        RefuseName(nItem, strNewName, strReason.IsEmpty() ? CString("Unable to rename file") : "Unable to rename file\n\n" + strReason,
                   strNewName.GetLength());
        return;
    }
    JournalRename(m_journal.NewBatch(), strFolder, nFolder, fileId, strOldName, strNewName);
    ShowRenamedRow(nItem, strNewName);
    UpdateFoundCaption();
    // The next editor may open only once the list has stored this label and closed its editor.
    if (!m_bLeavingEditor)
        PostMessage(WM_APP, WPARAM(nItem), 0);
    *pResult = TRUE;
}

LRESULT CTarnwickDlg::OnEditNextRow(WPARAM wParam, LPARAM)
{
    // An edit ended by a click on another row leaves that row focused, and no editor follows.
    const int nItem = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (nItem != int(wParam))
        return 0;
    if (nItem != -1 && nItem + 1 < m_list.GetItemCount())
        m_list.EditLabel(nItem + 1);
    return 0;
}

void CTarnwickDlg::RefuseName(int nItem, const CString& strNewName, LPCTSTR lpszMessage, int nCaret)
{
    // The name is unchanged until the editor opens again with what was typed.
    ShowNameLength(nItem, m_list.GetItemText(nItem, 0).GetLength());
    AfxMessageBox(lpszMessage, MB_OK);
    m_strRetryName = strNewName;
    m_nRetryCaret = nCaret;
    m_bRetryPending = TRUE;
    // The list closes this editor only after the notification is answered, so the new one is
    // opened by a posted message, as the next row's is.
    PostMessage(WM_EDITAGAIN, WPARAM(nItem), 0);
}

BOOL CTarnwickDlg::TakeTypedName()
{
    m_bLeavingEditor = TRUE;
    ::SetFocus(m_list.GetSafeHwnd());
    m_bLeavingEditor = FALSE;
    return !m_bRetryPending;
}

BOOL CTarnwickDlg::IsLeavingEditor(const MSG& msg)
{
    switch (msg.message) {
    case WM_SYSCHAR:
        return TRUE;
    case WM_KEYDOWN:
        return msg.wParam == VK_TAB || msg.wParam == VK_F1;
    case WM_SYSCOMMAND:
        return (msg.wParam & 0xFFF0) == SC_CLOSE;
    default:
        return FALSE;
    }
}

LRESULT CTarnwickDlg::OnEditAgain(WPARAM wParam, LPARAM)
{
    m_bRetryPending = FALSE;
    EditRowWith(int(wParam), m_strRetryName, m_nRetryCaret, m_nRetryCaret);
    return 0;
}

void CTarnwickDlg::EditRowWith(int nItem, const CString& strText, int nStart, int nEnd)
{
    if (nItem < 0 || nItem >= m_list.GetItemCount())
        return;
    const HWND hEditor = m_list.EditLabel(nItem);
    if (hEditor != nullptr) {
        ::SetWindowTextA(hEditor, strText);
        ::SendMessageA(hEditor, EM_SETSEL, WPARAM(nStart), LPARAM(nEnd));
    }
}

void CTarnwickDlg::CopySelectedPaths()
{
    std::vector<CString> paths;
    for (int nItem = m_list.GetNextItem(-1, LVNI_SELECTED); nItem != -1; nItem = m_list.GetNextItem(nItem, LVNI_SELECTED))
        paths.push_back(m_list.GetItemText(nItem, 2) + m_list.GetItemText(nItem, 0));
    CopyPathsToClipboard(paths);
}

namespace {

// Gives the clipboard a block holding `strData`, with a terminator when it is a text.
void SetClipboardBytes(UINT nFormat, const CString& strData, BOOL bText)
{
    const std::size_t nSize = std::size_t(strData.GetLength()) + (bText ? 1 : 0);
    const HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, nSize);
    if (hData == nullptr)
        return;
    std::memcpy(GlobalLock(hData), static_cast<LPCTSTR>(strData), nSize);
    GlobalUnlock(hData);
    if (SetClipboardData(nFormat, hData) == nullptr)
        GlobalFree(hData);
}

} // namespace

void CTarnwickDlg::CopyPathsToClipboard(const std::vector<CString>& paths)
{
    if (paths.empty() || !OpenClipboard(m_hWnd))
        return;
    CString strText;
    CString strUris;
    for (const CString& strPath : paths) {
        if (!strText.IsEmpty())
            strText += "\n";
        strText += strPath;
        // A uri-list ends each line with CR LF.
        strUris += FileUriOf(strPath) + "\r\n";
    }
    EmptyClipboard();
    SetClipboardBytes(CF_TEXT, strText, TRUE);
    SetClipboardBytes(RegisterClipboardFormatA("text/uri-list"), strUris, FALSE);
    CloseClipboard();
}
