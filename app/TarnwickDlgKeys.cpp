#include "app/TarnwickDlg.h"

#include "app/FileUri.h"
#include "platform/user/clipboard.h"
#include "resources/resource.h"

#include <cstring>

BOOL CTarnwickDlg::PreTranslateMessage(MSG* pMsg)
{
    // A click elsewhere takes the typed name by taking the focus; keys and the close box take it
    // the same way before they act, and a refused name spends them.
    if (m_edit.GetItem() != -1 && IsLeavingEditor(*pMsg)) {
        if (!TakeTypedName())
            return TRUE;
        // The key was the editor's, which is gone: it goes on from where the focus is now.
        if (!::IsWindow(pMsg->hwnd))
            pMsg->hwnd = ::GetFocus();
    }
    if (pMsg->hwnd == m_list.GetSafeHwnd() && pMsg->message == WM_KEYDOWN && OnListKey(UINT(pMsg->wParam)))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CTarnwickDlg::OnListKey(UINT nKey)
{
    const BOOL bControl = GetKeyState(VK_CONTROL) < 0;
    const BOOL bShift = GetKeyState(VK_SHIFT) < 0;
    switch (nKey) {
    case 'C':
        if (!bControl)
            return FALSE;
        CopySelectedPaths();
        return TRUE;
    case 'S':
        if (!bControl)
            return FALSE;
        // A key whose command the menu greys out does nothing, as a greyed item does.
        if (bShift && IsCommandAvailable(ID_ROW_SHORTEN_SELECTED))
            ShortenRows(FALSE);
        else if (!bShift && IsCommandAvailable(ID_LIST_EXPORT))
            ExportList();
        return TRUE;
    case 'Z':
        if (!bControl)
            return FALSE;
        if (IsCommandAvailable(ID_LIST_UNDO))
            UndoLastRenames();
        return TRUE;
    case VK_RETURN:
    case VK_F2:
        // Without a row to edit, RETURN presses the default button as it does elsewhere.
        if (!IsCommandAvailable(ID_ROW_RENAME))
            return FALSE;
        m_list.EditLabel(m_list.GetNextItem(-1, LVNI_FOCUSED));
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CTarnwickDlg::IsCommandAvailable(UINT nCommand) const
{
    const int nFocused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    switch (nCommand) {
    case ID_ROW_RENAME:
    case ID_ROW_COPYPATH:
    case ID_ROW_OPENFOLDER:
        return nFocused != -1;
    case ID_ROW_SHORTEN:
        return nFocused != -1 && IsOverLimit(nFocused) && IsShortenedByItsName(nFocused);
    case ID_ROW_SHORTEN_SELECTED:
        return m_list.GetNextItem(-1, LVNI_SELECTED) != -1;
    case ID_LIST_SHORTEN_ALL:
    case ID_LIST_EXPORT:
        return m_list.GetItemCount() > 0;
    case ID_LIST_UNDO:
        // An empty list still offers undo, which reaches renames of an earlier run.
        return TRUE;
    case ID_LIST_COPYUNREAD:
        return m_run.HasUnreadable();
    case ID_LIST_FIX_ALL:
        return m_rows.GetProfile() != nullptr && m_rows.GetOverLimitCount() > 0;
    default:
        return FALSE;
    }
}

BOOL CTarnwickDlg::TakeTypedName()
{
    m_edit.SetLeaving(TRUE);
    ::SetFocus(m_list.GetSafeHwnd());
    m_edit.SetLeaving(FALSE);
    return !m_edit.IsRetryPending();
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

void CTarnwickDlg::CopySelectedPaths()
{
    std::vector<CString> paths;
    for (int nItem = m_list.GetNextItem(-1, LVNI_SELECTED); nItem != -1; nItem = m_list.GetNextItem(nItem, LVNI_SELECTED))
        paths.push_back(m_list.GetItemText(nItem, rcFolder) + GetRowName(nItem));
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

void CTarnwickDlg::CopyUnreadableFolders()
{
    if (!m_run.HasUnreadable() || !OpenClipboard(m_hWnd))
        return;
    EmptyClipboard();
    SetClipboardBytes(CF_TEXT, m_run.GetUnreadableList(), TRUE);
    CloseClipboard();
}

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
