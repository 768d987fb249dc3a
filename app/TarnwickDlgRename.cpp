#include "app/TarnwickDlg.h"

#include "app/AppMessages.h"
#include "app/ReadableColor.h"
#include "app/WorkPump.h"
#include "resources/resource.h"
#include "platform/kernel/lasterror.h"
#include "search/RenameRules.h"

#include <cstdio>
#include <ctime>

namespace {

// The Length of a name still over the limit.
constexpr COLORREF crOverLimit = RGB(204, 0, 0);

// The timer that looks, a few times a second, whether a call the window gave up waiting for has
// ended.
constexpr UINT_PTR nLateCallsTimer = 1;
constexpr UINT dwLateCallsLook = 250;

} // namespace

void CTarnwickDlg::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const int nItem = reinterpret_cast<const LV_DISPINFO*>(pNMHDR)->item.iItem;
    m_edit.Begin(nItem, int(m_rows.GetLength(nItem)));
    // A folder is edited by its name alone, without the separator its row shows.
    if (m_rows.IsFolderRow(nItem)) {
        const HWND hEditor = m_list.GetEditControl();
        if (hEditor != nullptr)
            ::SetWindowTextA(hEditor, GetRowName(nItem));
    }
    *pResult = 0;
}

void CTarnwickDlg::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pDispInfo = reinterpret_cast<const LV_DISPINFO*>(pNMHDR);
    *pResult = FALSE;
    const int nItem = pDispInfo->item.iItem;
    m_edit.End();
    if (pDispInfo->item.pszText == nullptr) {
        ShowNameLength(nItem, int(m_rows.GetLength(nItem)));
        return;
    }

    const CString strNewName(pDispInfo->item.pszText);
    int nCaret = 0;
    if (const CString strFault = FindNameFault(strNewName, nCaret); !strFault.IsEmpty()) {
        RefuseName(nItem, strNewName, strFault, nCaret);
        return;
    }
    if (const CString strFault = FindDestinationFault(strNewName); !strFault.IsEmpty()) {
        RefuseName(nItem, strNewName, strFault, strNewName.GetLength());
        return;
    }

    const CString strFolder = m_list.GetItemText(nItem, rcFolder);
    const CString strOldName = GetRowName(nItem);
    const DWORD_PTR nFolder = m_rows.GetFolder(nItem);
    const std::vector<FILE_ID_INFO>& folderIds = m_rows.GetFolderIds();
    if (nFolder >= folderIds.size()) {
        RefuseName(nItem, strNewName, "Unable to rename file", strNewName.GetLength());
        return;
    }

    // The rename and its journal line are made on a thread of their own, as the folder may be on
    // a file system that never answers; the call owns all it works on, since it may outlive the
    // wait for it.
    const auto pRename = std::make_shared<CRenameCall>();
    pRename->entry.strBatch = CSharedJournal::NewBatch();
    pRename->entry.strFolder = strFolder;
    pRename->entry.folderId = folderIds[nFolder];
    pRename->entry.strOldName = strOldName;
    pRename->entry.strNewName = strNewName;
    pRename->pJournal = m_pJournal;
    const tarnwick::DetachedCall call([pRename] { pRename->Run(); });
    const BOOL bAnswered = WaitForFileSystem(call, " Renaming \"" + strOldName + "\" (ESC or Stop gives up waiting) ");
    if (!bAnswered) {
        // The editor stays closed, as the person gave up; a rename done later still shows.
        ShowNameLength(nItem, int(m_rows.GetLength(nItem)));
        WaitForLateRename(nItem, pRename, call);
        UpdateFoundCaption();
        return;
    }
    if (!pRename->bRenamed) {
        const CString strReason = GetRenameFailureReason(pRename->dwError);
        RefuseName(nItem, strNewName, strReason.IsEmpty() ? CString("Unable to rename file") : "Unable to rename file\n\n" + strReason,
                   strNewName.GetLength());
        return;
    }
    ShowRenamedRow(nItem, strNewName);
    UpdateFoundCaption();
    if (!pRename->bJournalled)
        WarnJournalNotWritten();
    // The next editor may open only once the list has stored this label and closed its editor.
    if (!m_edit.IsLeaving())
        PostMessage(WM_APP, WPARAM(nItem), LPARAM(m_run.GetSerial()));
    // A folder's row shows its name with a separator, set already; the list would store the
    // typed name alone.
    *pResult = m_rows.IsFolderRow(nItem) ? FALSE : TRUE;
}

void CTarnwickDlg::CRenameCall::Run()
{
    SetLastError(ERROR_SUCCESS);
    bRenamed = RenameInFolder(entry.strFolder, entry.folderId, entry.strOldName, entry.strNewName, &entry.fileId);
    dwError = GetLastError();
    if (!bRenamed)
        return;
    entry.nTime = LONGLONG(std::time(nullptr));
    bJournalled = pJournal->With([this](CRenameJournal& journal) { return journal.Append(entry); });
}

void CTarnwickDlg::WaitForLateRename(int nItem, const std::shared_ptr<CRenameCall>& pRename, const tarnwick::DetachedCall& call)
{
    const int nSearch = m_run.GetSerial();
    AddLateCall(call, [this, nItem, nSearch, pRename] {
        // Shown on its row while the list still holds that search and the row its old name.
        if (pRename->bRenamed && nSearch == m_run.GetSerial() && nItem < m_list.GetItemCount()
            && GetRowName(nItem) == pRename->entry.strOldName && !m_edit.IsEditing(nItem))
            ShowRenamedRow(nItem, pRename->entry.strNewName);
        if (pRename->bRenamed && !pRename->bJournalled)
            WarnJournalNotWritten();
        UpdateFoundCaption();
    }, 1);
}

BOOL CTarnwickDlg::WaitForFileSystem(const tarnwick::DetachedCall& call, const CString& strWaiting,
                                     const std::function<CString()>& getProgress)
{
    BOOL bShown = FALSE;
    CString strShown;
    const BOOL bAnswered = WaitForCall(m_hWnd, IDC_GO, call, [&] {
        if (!bShown)
            ShowSearching(TRUE);
        bShown = TRUE;
        const CString strCaption = getProgress ? getProgress() : strWaiting;
        // Set only when it changes, as each setting repaints the caption.
        if (strCaption != strShown)
            SetDlgItemTextA(m_hWnd, IDC_FOUND_FILES, strShown = strCaption);
    });
    if (bShown) {
        ShowSearching(FALSE);
        UpdateFoundCaption();
    }
    return bAnswered;
}

void CTarnwickDlg::AddLateCall(const tarnwick::DetachedCall& call, std::function<void()> onEnded, int nRenames)
{
    m_late.Add(call, std::move(onEnded), nRenames);
    ::SetTimer(m_hWnd, nLateCallsTimer, dwLateCallsLook, nullptr);
}

LRESULT CTarnwickDlg::OnTimer(WPARAM wParam, LPARAM)
{
    if (wParam == nLateCallsTimer && !m_late.TakeEnded())
        ::KillTimer(m_hWnd, nLateCallsTimer);
    return 0;
}

LRESULT CTarnwickDlg::OnEditNextRow(WPARAM wParam, LPARAM lParam)
{
    // An edit ended by a click on another row leaves that row focused, and no editor follows;
    // nor does one follow into the rows of a search made since.
    const int nItem = m_list.GetNextItem(-1, LVNI_FOCUSED);
    if (nItem != int(wParam) || int(lParam) != m_run.GetSerial())
        return 0;
    if (nItem != -1 && nItem + 1 < m_list.GetItemCount())
        m_list.EditLabel(nItem + 1);
    return 0;
}

void CTarnwickDlg::RefuseName(int nItem, const CString& strNewName, LPCTSTR lpszMessage, int nCaret)
{
    // The name is unchanged until the editor opens again with what was typed.
    ShowNameLength(nItem, int(m_rows.GetLength(nItem)));
    m_edit.Refuse(m_hWnd, nItem, strNewName, lpszMessage, nCaret);
}

LRESULT CTarnwickDlg::OnEditAgain(WPARAM wParam, LPARAM)
{
    m_edit.Retry(m_list, int(wParam));
    return 0;
}

LRESULT CTarnwickDlg::OnLabelChanged(WPARAM, LPARAM lParam)
{
    const HWND hEditor = reinterpret_cast<HWND>(lParam);
    const int nItem = m_edit.TakeTypedLength(hEditor);
    if (nItem < 0)
        return 0;
    if (m_rows.GetProfile() != nullptr) {
        CString strTyped;
        const int nLength = ::GetWindowTextLengthA(hEditor);
        ::GetWindowTextA(hEditor, strTyped.GetBuffer(nLength + 1), nLength + 1);
        strTyped.ReleaseBuffer(-1);
        m_edit.SetTypedLength(GetTypedFigure(nItem, strTyped));
    }
    ShowNameLength(nItem, m_edit.GetTypedLength());
    return 0;
}

void CTarnwickDlg::ShowNameLength(int nItem, int nLength)
{
    CString strLength;
    strLength.Format("%d", nLength);
    m_list.SetItemText(nItem, rcLength, strLength);
}

BOOL CTarnwickDlg::IsOverLimit(int nItem) const
{
    if (m_rows.GetProfile() != nullptr) {
        if (!m_edit.IsEditing(nItem))
            return m_rows.IsOverLimit(nItem);
        const ROWPROBLEM* pRow = m_rows.GetProblem(nItem);
        return pRow != nullptr && (pRow->problem.nKind == pkNameTooLong || pRow->problem.nKind == pkPathTooLong)
            && UINT(m_edit.GetTypedLength()) > pRow->problem.nLimit;
    }
    const UINT nLength = m_edit.IsEditing(nItem) ? UINT(m_edit.GetTypedLength()) : m_rows.GetLength(nItem);
    return nLength > m_rows.GetLimit() ? TRUE : FALSE;
}

void CTarnwickDlg::ShowRenamedRow(int nItem, const CString& strNewName)
{
    if (m_rows.GetProfile() != nullptr) {
        ShowRenamedEntry(nItem, GetRowName(nItem), strNewName);
        return;
    }
    m_rows.SetLength(nItem, UINT(strNewName.GetLength()));
    m_list.SetItemText(nItem, rcName, strNewName);
    ShowNameLength(nItem, strNewName.GetLength());
}

void CTarnwickDlg::ShowRenamedRows(const std::vector<std::pair<int, CString>>& rows)
{
    if (m_rows.GetProfile() == nullptr) {
        for (const auto& [nItem, strNewName] : rows)
            ShowRenamedRow(nItem, strNewName);
        return;
    }
    // A destination's rows are checked again below each folder renamed, in one pass for them all.
    // Each rename is of the folder its row shows once the folders renamed before it are.
    std::vector<CRenamedEntry> renamed;
    std::vector<std::pair<CString, CString>> moved; // a folder's path before its rename, and after
    for (const auto& [nItem, strNewName] : rows) {
        CString strFolder = m_list.GetItemText(nItem, rcFolder);
        for (const auto& [strBefore, strAfter] : moved)
            if (strFolder.GetLength() >= strBefore.GetLength() && strFolder.Left(strBefore.GetLength()) == strBefore)
                strFolder = strAfter + strFolder.Mid(strBefore.GetLength());
        renamed.push_back({m_rows.GetFolder(nItem), m_rows.IsFolderRow(nItem), strFolder, GetRowName(nItem), strNewName});
        if (renamed.back().bFolder)
            moved.emplace_back(strFolder + renamed.back().strOldName + "/", strFolder + strNewName + "/");
    }
    ShowRenamedEntries(renamed);
}

void CTarnwickDlg::WarnJournalNotWritten()
{
    // Said once a run: every rename after it would say the same.
    if (!m_pJournal->TakeWarning())
        return;
    AfxMessageBox("The file was renamed, but undo will not know of it: the list of renames made cannot be written to\n\n"
                      + m_pJournal->GetPath(),
                  MB_OK);
}

void CTarnwickDlg::OnCustomDrawResults(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    switch (pDraw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        *pResult = CDRF_NOTIFYITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT:
        *pResult = CDRF_NOTIFYSUBITEMDRAW;
        return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        if (pDraw->iSubItem == rcLength && IsOverLimit(int(pDraw->nmcd.dwItemSpec))) {
            // The list's background is the desktop's; a dark one takes a lighter red. A selected
            // row stands on the highlight while the list has the focus, on the face otherwise.
            COLORREF crBack = GetSysColor(COLOR_WINDOW);
            if ((pDraw->nmcd.uItemState & CDIS_SELECTED) != 0)
                crBack = GetSysColor(::GetFocus() == m_list.GetSafeHwnd() ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
            pDraw->clrText = ReadableTextColor(crOverLimit, crBack);
            *pResult = CDRF_NEWFONT;
            return;
        }
        break;
    default:
        break;
    }
    *pResult = CDRF_DODEFAULT;
}

void CTarnwickDlg::OnGetInfoTipResults(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pTip = reinterpret_cast<NMLVGETINFOTIPA*>(pNMHDR);
    if (pTip->iSubItem == rcLength && pTip->cchTextMax > 0 && IsOverLimit(pTip->iItem) && m_rows.GetProfile() != nullptr)
        std::snprintf(pTip->pszText, std::size_t(pTip->cchTextMax), "%s", LPCTSTR(m_list.GetItemText(pTip->iItem, rcProblem)));
    else if (pTip->iSubItem == rcLength && pTip->cchTextMax > 0 && IsOverLimit(pTip->iItem))
        std::snprintf(pTip->pszText, std::size_t(pTip->cchTextMax), "over the limit of %u bytes", m_rows.GetLimit());
    *pResult = 0;
}
