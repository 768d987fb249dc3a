#include "app/TarnwickDlg.h"

#include "app/EditSession.h"
#include "app/ListExport.h"
#include "app/RenamePlanDlg.h"
#include "platform/kernel/find.h"
#include "platform/kernel/lasterror.h"
#include "platform/shell/shellapi.h"
#include "platform/user/menu.h"
#include "resources/resource.h"
#include "search/RenameRules.h"
#include "search/ShortName.h"

#include <vector>

namespace {

// Undo names at most this many files it could not rename back; the rest are counted.
constexpr int nMaxListedFailures = 10;

} // namespace

LRESULT CTarnwickDlg::OnContextMenu(WPARAM wParam, LPARAM lParam)
{
    if (reinterpret_cast<HWND>(wParam) != m_list.GetSafeHwnd())
        return 0;
    // An empty list still offers undo, which reaches renames of an earlier run.
    const int nItem = m_list.GetNextItem(-1, LVNI_FOCUSED);
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (lParam == -1 && nItem == -1) {
        RECT rcList;
        ::GetWindowRect(m_list.GetSafeHwnd(), &rcList);
        point = {rcList.left, rcList.top};
    } else if (lParam == -1) {
        // From the keyboard: under the focused row's name.
        RECT rcLabel{LVIR_LABEL, 0, 0, 0};
        m_list.SendMessage(LVM_ENSUREVISIBLE, WPARAM(nItem), FALSE);
        m_list.SendMessage(LVM_GETITEMRECT, WPARAM(nItem), reinterpret_cast<LPARAM>(&rcLabel));
        point = {rcLabel.left, rcLabel.bottom};
        ::ClientToScreen(m_list.GetSafeHwnd(), &point);
    }

    const HMENU hMenu = CreatePopupMenu();
    const UINT nOnRow = nItem != -1 ? MF_ENABLED : MF_GRAYED;
    const UINT nOnRows = m_list.GetItemCount() > 0 ? MF_ENABLED : MF_GRAYED;
    AppendMenuA(hMenu, MF_STRING | nOnRow, ID_ROW_RENAME, "&Rename\tF2");
    AppendMenuA(hMenu, MF_STRING | (nItem != -1 && IsOverLimit(nItem) ? MF_ENABLED : MF_GRAYED), ID_ROW_SHORTEN, "&Shorten to the limit");
    AppendMenuA(hMenu, MF_STRING | (m_list.GetNextItem(-1, LVNI_SELECTED) != -1 ? MF_ENABLED : MF_GRAYED), ID_ROW_SHORTEN_SELECTED,
                "Shorten se&lected to the limit...\tCtrl+Shift+S");
    AppendMenuA(hMenu, MF_STRING | nOnRows, ID_LIST_SHORTEN_ALL, "Shorten &all to the limit...");
    AppendMenuA(hMenu, MF_STRING, ID_LIST_UNDO, "&Undo last renames\tCtrl+Z");
    AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(hMenu, MF_STRING | nOnRow, ID_ROW_COPYPATH, "&Copy full path");
    AppendMenuA(hMenu, MF_STRING | nOnRow, ID_ROW_OPENFOLDER, "&Open containing folder");
    AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(hMenu, MF_STRING | nOnRows, ID_LIST_EXPORT, "&Export list...\tCtrl+S");
    const UINT nCommand = UINT(TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, 0, m_hWnd, nullptr));
    DestroyMenu(hMenu);

    switch (nCommand) {
    case ID_ROW_RENAME:
        m_list.EditLabel(nItem);
        break;
    case ID_ROW_SHORTEN:
        ShortenRow(nItem);
        break;
    case ID_ROW_COPYPATH:
        CopyPathsToClipboard({m_list.GetItemText(nItem, 2) + m_list.GetItemText(nItem, 0)});
        break;
    case ID_ROW_OPENFOLDER:
        OpenContainingFolder(nItem);
        break;
    case ID_ROW_SHORTEN_SELECTED:
        ShortenRows(FALSE);
        break;
    case ID_LIST_SHORTEN_ALL:
        ShortenRows(TRUE);
        break;
    case ID_LIST_UNDO:
        UndoLastRenames();
        break;
    case ID_LIST_EXPORT:
        ExportList();
        break;
    default:
        break;
    }
    return 0;
}

void CTarnwickDlg::ShortenRow(int nItem)
{
    const CString strFolder = m_list.GetItemText(nItem, 2);
    const CString strSuggested = SuggestShortName(m_list.GetItemText(nItem, 0), m_rows.GetLimit(), [&strFolder](const CString& strName) {
        return GetFileAttributesA(strFolder + strName) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
    });
    if (strSuggested.IsEmpty()) {
        AfxMessageBox("No name within the limit is free in this folder.", MB_OK);
        return;
    }
    // Selected, so that typing replaces the suggestion and RETURN takes it.
    CEditSession::OpenEditor(m_list, nItem, strSuggested, 0, strSuggested.GetLength());
}

void CTarnwickDlg::OpenContainingFolder(int nItem)
{
    const CString strFolder = m_list.GetItemText(nItem, 2);
    const auto nResult = reinterpret_cast<INT_PTR>(ShellExecuteA(m_hWnd, "open", strFolder, nullptr, nullptr, SW_SHOWNORMAL));
    if (nResult <= 32)
        AfxMessageBox("Unable to open the folder\n\n" + strFolder, MB_OK);
}

void CTarnwickDlg::ExportList()
{
    std::vector<EXPORTROW> rows;
    rows.reserve(std::size_t(m_list.GetItemCount()));
    for (int nItem = 0; nItem < m_list.GetItemCount(); ++nItem)
        rows.push_back({m_list.GetItemText(nItem, 0), m_list.GetItemText(nItem, 2), CString()});
    SaveListAs(m_hWnd, rows);
}

void CTarnwickDlg::ShortenRows(BOOL bAll)
{
    std::vector<int> items;
    std::vector<PLANROW> rows;
    for (int nItem = 0; nItem < m_list.GetItemCount(); ++nItem) {
        if (!bAll && (m_list.GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        items.push_back(nItem);
        rows.push_back({m_list.GetItemText(nItem, 2), m_rows.GetFolder(nItem), m_list.GetItemText(nItem, 0), CString(), CString()});
    }
    if (rows.empty())
        return;

    CRenamePlan plan(std::move(rows), m_rows.GetLimit());
    CRenamePlanDlg dlg(plan, m_rows.GetFolderIds(), m_journal, this);
    dlg.DoModal();
    for (std::size_t nRow = 0; nRow < items.size(); ++nRow)
        if (dlg.GetRenamed()[nRow])
            ShowRenamedRow(items[nRow], plan.GetRows()[nRow].strNewName);
    UpdateFoundCaption();
}

void CTarnwickDlg::UndoLastRenames()
{
    std::vector<JOURNALENTRY> batch;
    if (!m_journal.GetLastBatch(batch)) {
        AfxMessageBox("Nothing can be undone: the list of renames made cannot be read\n\n" + m_journal.GetPath(), MB_OK);
        return;
    }
    if (batch.empty()) {
        AfxMessageBox("There are no renames to undo.", MB_OK);
        return;
    }
    CString strQuestion;
    if (batch.size() == 1)
        strQuestion = "Rename \"" + batch.front().strNewName + "\" back to \"" + batch.front().strOldName + "\"?";
    else
        strQuestion.Format("Rename the %d files of the last renames back to their old names?", int(batch.size()));
    if (AfxMessageBox(strQuestion, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;

    CWaitCursor wait;
    std::vector<std::pair<FILE_ID_INFO, CString>> files;
    for (const JOURNALENTRY& entry : batch)
        files.emplace_back(entry.folderId, entry.strNewName);
    const std::vector<int> items = m_rows.FindRows(files, m_list);
    CString strFailures;
    int nFailures = 0;
    // Newest first, so that a name freed by a later rename is there again for an earlier one.
    for (std::size_t i = batch.size(); i-- > 0;) {
        const JOURNALENTRY& entry = batch[i];
        SetLastError(ERROR_SUCCESS);
        if (RenameBackInFolder(entry)) {
            if (items[i] != -1)
                ShowRenamedRow(items[i], entry.strOldName);
            continue;
        }
        if (++nFailures <= nMaxListedFailures) {
            const CString strReason = GetRenameFailureReason(GetLastError());
            strFailures += "\n" + entry.strFolder + entry.strNewName + (strReason.IsEmpty() ? CString() : "\n    " + strReason);
        }
    }
    const BOOL bMarked = m_journal.MarkUndone(batch.front().strBatch);
    UpdateFoundCaption();
    CString strMessage;
    if (nFailures > 0) {
        strMessage.Format("%d of %d files were renamed back. These were left as they are:\n", int(batch.size()) - nFailures,
                          int(batch.size()));
        strMessage += strFailures;
        if (nFailures > nMaxListedFailures) {
            CString strMore;
            strMore.Format("\n\nand %d more.", nFailures - nMaxListedFailures);
            strMessage += strMore;
        }
    }
    // Until a restart this journal passes over the batch; after one it would offer it again.
    if (!bMarked)
        strMessage += CString(strMessage.IsEmpty() ? "" : "\n\n")
                      + "The list of renames made cannot be written to, so after a restart undo will offer these renames again:\n\n"
                      + m_journal.GetPath();
    if (!strMessage.IsEmpty())
        AfxMessageBox(strMessage, MB_OK);
}
