/*
 * Shortens many rows through a plan dialog, writes renames to the journal and takes the last batch
 * back. Each list item's data is an index into m_folderIds, which ties the row to its folder's
 * identity. Shortening and undo both update a row through ShowRenamedRow, which keeps m_nOverLimit
 * in step, and both refresh the caption once their loop is done.
 */
#include "app/TarnwickDlg.h"

#include "app/RenamePlanDlg.h"
#include "search/RenameRules.h"

#include <cstring>
#include <ctime>

namespace {

// Undo names at most this many files it could not rename back; the rest are counted.
constexpr int nMaxListedFailures = 10;

} // namespace

void CTarnwickDlg::ShortenRows(BOOL bAll)
{
    // Kept parallel to the plan's rows, as plan row numbers differ from list row numbers when just
    // a selection is taken.
    std::vector<int> items;
    std::vector<PLANROW> rows;
    for (int nItem = 0; nItem < m_list.GetItemCount(); ++nItem) {
        if (!bAll && (m_list.GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        items.push_back(nItem);
        rows.push_back({m_list.GetItemText(nItem, 2), m_list.GetItemData(nItem), m_list.GetItemText(nItem, 0), CString(), CString()});
    }
    if (rows.empty())
        return;

    CRenamePlan plan(std::move(rows), m_nSearchLimit);
    CRenamePlanDlg dlg(plan, m_folderIds, m_journal, this);
    dlg.DoModal();
    // Runs however the dialog was closed, so files renamed before it closed show their new names.
    for (std::size_t nRow = 0; nRow < items.size(); ++nRow)
        if (dlg.GetRenamed()[nRow])
            ShowRenamedRow(items[nRow], plan.GetRows()[nRow].strNewName);
    UpdateFoundCaption();
}

void CTarnwickDlg::ShowRenamedRow(int nItem, const CString& strNewName)
{
    // The row's old length says whether it was still over the limit.
    const UINT nOldLength = UINT(m_list.GetItemText(nItem, 0).GetLength());
    const UINT nNewLength = UINT(strNewName.GetLength());
    // Adds the new state and takes off the old one. With a limit of 100, going from 120 to 90
    // gives 0 - 1, one fewer; 120 to 110 gives 1 - 1, no change; a name of exactly 100 is not
    // over.
    m_nOverLimit += (nNewLength > m_nSearchLimit ? 1 : 0) - (nOldLength > m_nSearchLimit ? 1 : 0);
    // Comes after the old length is read, since column 0 is the source of that length.
    m_list.SetItemText(nItem, 0, strNewName);
    ShowNameLength(nItem, strNewName.GetLength());
}

// Called once the file has its new name. FALSE means that undo will not know of the rename, not
// that the rename failed. nFolder has to be a valid index into m_folderIds, as it is not checked
// here.
BOOL CTarnwickDlg::JournalRename(const CString& strBatch, const CString& strFolder, DWORD_PTR nFolder, const FILE_ID_INFO& fileId,
                                 const CString& strOldName, const CString& strNewName)
{
    const JOURNALENTRY entry{strBatch, LONGLONG(std::time(nullptr)), strFolder, m_folderIds[nFolder], fileId, strOldName, strNewName};
    if (m_journal.Append(entry))
        return TRUE;
    // Said once a run: every rename after it would say the same.
    if (!m_bJournalWarned) {
        m_bJournalWarned = TRUE;
        AfxMessageBox("The file was renamed, but undo will not know of it: the list of renames made cannot be written to\n\n"
                          + m_journal.GetPath(),
                      MB_OK);
    }
    return FALSE;
}

void CTarnwickDlg::UndoLastRenames()
{
    const std::vector<JOURNALENTRY> batch = m_journal.GetLastBatch();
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
    CString strFailures;
    int nFailures = 0;
    // Newest first, so that a name freed by a later rename is there again for an earlier one.
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
        // If a was renamed to b and then c to a, a goes back to c first, which frees the name a
        // for b. The error code is cleared so that an older one cannot pass for this rename's
        // reason.
        SetLastError(ERROR_SUCCESS);
        if (RenameBackInFolder(*it)) {
            ShowUndoneRow(*it);
            continue;
        }
        if (++nFailures <= nMaxListedFailures) {
            const CString strReason = GetRenameFailureReason(GetLastError());
            strFailures += "\n" + it->strFolder + it->strNewName + (strReason.IsEmpty() ? CString() : "\n    " + strReason);
        }
    }
    // Comes after the loop and covers the failed entries too, since they share the batch id.
    m_journal.MarkUndone(batch.front().strBatch);
    UpdateFoundCaption();
    if (nFailures == 0)
        return;
    CString strMessage;
    strMessage.Format("%d of %d files were renamed back. These were left as they are:\n", int(batch.size()) - nFailures,
                      int(batch.size()));
    strMessage += strFailures;
    if (nFailures > nMaxListedFailures) {
        CString strMore;
        strMore.Format("\n\nand %d more.", nFailures - nMaxListedFailures);
        strMessage += strMore;
    }
    AfxMessageBox(strMessage, MB_OK);
}

// Finds the row by folder identity and by the name it still shows, the one being undone, and stops
// at the first match. With no match, as when the file is not among the current results, the list
// stays as it is.
void CTarnwickDlg::ShowUndoneRow(const JOURNALENTRY& entry)
{
    for (int nItem = 0; nItem < m_list.GetItemCount(); ++nItem) {
        const DWORD_PTR nFolder = m_list.GetItemData(nItem);
        // The range check has to come before the index is used. FILE_ID_INFO has no comparison
        // operator, so its bytes are compared.
        if (nFolder < m_folderIds.size() && std::memcmp(&m_folderIds[nFolder], &entry.folderId, sizeof entry.folderId) == 0
            && m_list.GetItemText(nItem, 0) == entry.strNewName) {
            ShowRenamedRow(nItem, entry.strOldName);
            return;
        }
    }
}
