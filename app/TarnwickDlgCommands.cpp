#include "app/TarnwickDlg.h"

#include "app/EditSession.h"
#include "app/FormatCount.h"
#include "app/ListExport.h"
#include "app/RenamePlanDlg.h"
#include "platform/kernel/find.h"
#include "platform/kernel/lasterror.h"
#include "platform/shell/shellapi.h"
#include "platform/user/menu.h"
#include "resources/resource.h"
#include "search/RenameRules.h"
#include "search/ShortName.h"

#include <algorithm>
#include <atomic>
#include <memory>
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
    OnRowCommand(TrackRowMenu(GetRowMenuPoint(lParam, nItem)), nItem);
    return 0;
}

POINT CTarnwickDlg::GetRowMenuPoint(LPARAM lParam, int nItem)
{
    if (lParam != -1)
        return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // From the keyboard: under the focused row's name, or at the list's corner without one.
    if (nItem == -1) {
        RECT rcList;
        ::GetWindowRect(m_list.GetSafeHwnd(), &rcList);
        return {rcList.left, rcList.top};
    }
    RECT rcLabel{LVIR_LABEL, 0, 0, 0};
    m_list.SendMessage(LVM_ENSUREVISIBLE, WPARAM(nItem), FALSE);
    m_list.SendMessage(LVM_GETITEMRECT, WPARAM(nItem), reinterpret_cast<LPARAM>(&rcLabel));
    POINT point{rcLabel.left, rcLabel.bottom};
    ::ClientToScreen(m_list.GetSafeHwnd(), &point);
    return point;
}

UINT CTarnwickDlg::TrackRowMenu(POINT point)
{
    const HMENU hMenu = CreatePopupMenu();
    const auto Append = [&](UINT nId, LPCSTR lpszText) {
        AppendMenuA(hMenu, MF_STRING | (IsCommandAvailable(nId) ? MF_ENABLED : MF_GRAYED), nId, lpszText);
    };
    Append(ID_ROW_RENAME, "&Rename\tF2");
    Append(ID_ROW_SHORTEN, "&Shorten to the limit");
    Append(ID_ROW_SHORTEN_SELECTED, "Shorten se&lected to the limit...\tCtrl+Shift+S");
    Append(ID_LIST_SHORTEN_ALL, "Shorten &all to the limit...");
    // Only where the rows are a destination's problems: the byte check's menu is as it was.
    if (m_rows.GetProfile() != nullptr)
        Append(ID_LIST_FIX_ALL, "&Fix all for this destination...");
    Append(ID_LIST_UNDO, "&Undo last renames\tCtrl+Z");
    AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    Append(ID_ROW_COPYPATH, "&Copy full path");
    Append(ID_ROW_OPENFOLDER, "&Open containing folder");
    Append(ID_LIST_COPYUNREAD, "Copy folders not rea&d");
    AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    Append(ID_LIST_EXPORT, "&Export list...\tCtrl+S");
    const UINT nCommand = UINT(TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, 0, m_hWnd, nullptr));
    DestroyMenu(hMenu);
    return nCommand;
}

void CTarnwickDlg::OnRowCommand(UINT nCommand, int nItem)
{
    switch (nCommand) {
    case ID_ROW_RENAME:
        m_list.EditLabel(nItem);
        break;
    case ID_ROW_SHORTEN:
        ShortenRow(nItem);
        break;
    case ID_ROW_COPYPATH:
        CopyPathsToClipboard({m_list.GetItemText(nItem, rcFolder) + GetRowName(nItem)});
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
    case ID_LIST_FIX_ALL:
        FixAllRows();
        break;
    case ID_LIST_UNDO:
        UndoLastRenames();
        break;
    case ID_LIST_EXPORT:
        ExportList();
        break;
    case ID_LIST_COPYUNREAD:
        CopyUnreadableFolders();
        break;
    default:
        break; // the menu closed with no command
    }
}

void CTarnwickDlg::ShortenRow(int nItem)
{
    // Which names are free is asked of the folder's file system, on a thread of its own.
    struct CShortenCall {
        CString strFolder;
        CString strName;
        UINT nLimit;
        CString strSuggested;
        CString strFault;
    };
    const auto pShorten = std::make_shared<CShortenCall>(
        CShortenCall{m_list.GetItemText(nItem, rcFolder), GetRowName(nItem), m_rows.GetLimit(), CString(), CString()});
    const tarnwick::DetachedCall call([pShorten] {
        pShorten->strSuggested = SuggestShortName(pShorten->strName, pShorten->nLimit, [&](const CString& strName) {
            return GetFileAttributesA(pShorten->strFolder + strName) != INVALID_FILE_ATTRIBUTES ? TRUE : FALSE;
        }, &pShorten->strFault);
    });
    if (!WaitForFileSystem(call, " Looking for a free name in " + pShorten->strFolder + " (ESC or Stop gives up waiting) "))
        return;
    if (pShorten->strSuggested.IsEmpty()) {
        AfxMessageBox(pShorten->strFault.IsEmpty() ? CString("No name within the limit is free in this folder.") : pShorten->strFault + ".",
                      MB_OK);
        return;
    }
    // Selected, so that typing replaces the suggestion and RETURN takes it.
    CEditSession::OpenEditor(m_list, nItem, pShorten->strSuggested, 0, pShorten->strSuggested.GetLength());
}

void CTarnwickDlg::OpenContainingFolder(int nItem)
{
    // The desktop's opener is started, and its folder looked at, on a thread of its own, and
    // the window never waits for it: a failure is said once it is known.
    struct COpenCall {
        CString strFolder;
        INT_PTR nResult;
        DWORD dwError;
    };
    const auto pOpen = std::make_shared<COpenCall>(COpenCall{m_list.GetItemText(nItem, rcFolder), 0, 0});
    const tarnwick::DetachedCall call([pOpen] {
        pOpen->nResult = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", pOpen->strFolder, nullptr, nullptr, SW_SHOWNORMAL));
        pOpen->dwError = GetLastError();
    });
    AddLateCall(call, [pOpen] {
        if (pOpen->nResult > 32)
            return;
        const CString strFailed = "Unable to open the folder\n\n" + pOpen->strFolder + "\n\n";
        const CString strAdvice = "\n\nInstall a file manager (and xdg-utils, which provides xdg-open), or use \"Copy "
                                  "full path\" and open the folder yourself.";
        const unsigned nStatus = unsigned(pOpen->dwError & ~APPLICATION_ERROR_MASK);
        CString strWhy;
        if (pOpen->nResult == SE_ERR_NOASSOC)
            strWhy = "No program to open folders was found: xdg-open is not installed.";
        else if (pOpen->nResult == SE_ERR_DDEFAIL && nStatus == 3)
            strWhy.Format("xdg-open, the desktop's program for opening folders, found no file manager (exit status %u).", nStatus);
        else if (pOpen->nResult == SE_ERR_DDEFAIL)
            strWhy.Format("xdg-open, the desktop's program for opening folders, failed with exit status %u.", nStatus);
        if (strWhy.IsEmpty())
            AfxMessageBox(strFailed + "The folder is no longer there.", MB_OK);
        else
            AfxMessageBox(strFailed + strWhy + strAdvice, MB_OK);
    }, 0);
}

void CTarnwickDlg::ExportList()
{
    std::vector<EXPORTROW> rows;
    rows.reserve(std::size_t(m_list.GetItemCount()));
    const DESTPROFILE* pProfile = m_rows.GetProfile();
    for (int nItem = 0; nItem < m_list.GetItemCount(); ++nItem) {
        rows.push_back({GetRowName(nItem), m_list.GetItemText(nItem, rcFolder), CString()});
        // A destination's problems are written as the check on the command line writes them.
        if (const ROWPROBLEM* pRow = m_rows.GetProblem(nItem); pProfile != nullptr && pRow != nullptr) {
            rows.back().nLength = int(m_rows.GetLength(nItem));
            rows.back().strProblem = CsvProblemFields(*pProfile, pRow->bFolder, pRow->nLengthUnit, pRow->problem);
        }
    }
    SaveListAs(m_hWnd, IDC_GO, IDC_FOUND_FILES, std::move(rows), pProfile != nullptr ? g_szCheckHeader : g_szExportHeader);
}

void CTarnwickDlg::ShortenRows(BOOL bAll)
{
    std::vector<int> items;
    std::vector<PLANROW> rows;
    for (int nItem = 0; nItem < m_list.GetItemCount(); ++nItem) {
        if (!bAll && (m_list.GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        // A destination's rows are shortened where their name is too long, each file once.
        if (!IsShortenedByItsName(nItem))
            continue;
        items.push_back(nItem);
        rows.push_back({m_list.GetItemText(nItem, rcFolder), m_rows.GetFolder(nItem), GetRowName(nItem), CString(), CString()});
    }
    if (rows.empty())
        return;

    // Making the plan lists each row's folder, on a thread of its own.
    struct CPlanCall {
        std::vector<PLANROW> rows;
        UINT nLimit;
        std::unique_ptr<CRenamePlan> pPlan;
    };
    const auto pMake = std::make_shared<CPlanCall>(CPlanCall{std::move(rows), m_rows.GetLimit(), nullptr});
    const tarnwick::DetachedCall call([pMake] { pMake->pPlan = std::make_unique<CRenamePlan>(std::move(pMake->rows), pMake->nLimit); });
    if (!WaitForFileSystem(call, " Reading the folders for the plan (ESC or Stop gives up waiting) "))
        return;

    CRenamePlan& plan = *pMake->pPlan;
    CRenamePlanDlg dlg(plan, m_rows.GetFolderIds(), m_pJournal, this);
    dlg.m_bStepwise = m_dwProgressInterval == 0;
    dlg.DoModal();
    for (std::size_t nRow = 0; nRow < items.size(); ++nRow)
        if (dlg.GetRenamed()[nRow])
            ShowRenamedRow(items[nRow], plan.GetRows()[nRow].strNewName);
    UpdateFoundCaption();
    if (dlg.GetLeftApply().IsStarted()) {
        // Renames the plan's window stopped waiting for still show once the file system makes them.
        const int nSearch = m_run.GetSerial();
        std::vector<CString> newNames;
        for (const PLANROW& row : plan.GetRows())
            newNames.push_back(row.strNewName);
        AddLateCall(dlg.GetLeftApply(), [this, nSearch, items, newNames, lateRenamed = dlg.GetLateRenamed()] {
            if (nSearch == m_run.GetSerial())
                for (const int nRow : lateRenamed())
                    ShowRenamedRow(items[std::size_t(nRow)], newNames[std::size_t(nRow)]);
            UpdateFoundCaption();
        }, 1);
        UpdateFoundCaption();
    }
}

// An undo, made on a thread of its own: the journal read, then the last batch renamed back,
// newest first, so that a name freed by a later rename is there again for an earlier one.
struct CTarnwickDlg::CUndoCall {
    void ReadBatch()
    {
        pJournal->With([this](CRenameJournal& journal) { bRead = journal.GetLastBatch(batch); });
    }
    void RenameBack()
    {
        for (std::size_t i = batch.size(); i-- > 0;) {
            if (bStop.load())
                return;
            SetLastError(ERROR_SUCCESS);
            const BOOL bDone = RenameBackInFolder(batch[i]);
            results[i] = {TRUE, bDone, GetLastError()};
            nTried.fetch_add(1);
        }
        // Marked only once every rename was tried, so that a stopped undo can be done again.
        pJournal->With([this](CRenameJournal& journal) { bMarked = journal.MarkUndone(batch.front().strBatch); });
    }

    struct CResult {
        BOOL bTried;
        BOOL bDone;
        DWORD dwError;
    };
    std::shared_ptr<CSharedJournal> pJournal;
    BOOL bRead = FALSE;
    std::vector<JOURNALENTRY> batch;
    std::vector<CResult> results; // per entry of the batch
    BOOL bMarked = FALSE;
    std::atomic<bool> bStop{false};
    std::atomic<int> nTried{0}; // for the window's progress
};

void CTarnwickDlg::UndoLastRenames()
{
    const auto pUndo = std::make_shared<CUndoCall>();
    pUndo->pJournal = m_pJournal;
    const tarnwick::DetachedCall read([pUndo] { pUndo->ReadBatch(); });
    if (!WaitForFileSystem(read, " Reading the renames made (ESC or Stop gives up waiting) "))
        return;
    const std::vector<JOURNALENTRY>& batch = pUndo->batch;
    if (!pUndo->bRead) {
        AfxMessageBox("Nothing can be undone: the list of renames made cannot be read\n\n" + m_pJournal->GetPath(), MB_OK);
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

    std::vector<std::pair<FILE_ID_INFO, CString>> files;
    for (const JOURNALENTRY& entry : batch)
        files.emplace_back(entry.folderId, entry.strNewName);
    const std::vector<int> items = m_rows.FindRows(files, m_list);
    pUndo->results.assign(batch.size(), {FALSE, FALSE, ERROR_SUCCESS});
    const tarnwick::DetachedCall undo([pUndo] { pUndo->RenameBack(); });
    const auto getProgress = [pUndo] {
        CString strProgress;
        strProgress = " Renaming back " + FormatCount(std::min(pUndo->nTried.load() + 1, int(pUndo->batch.size()))) + " of "
            + FormatCount(int(pUndo->batch.size())) + " (ESC or Stop gives up waiting) ";
        return strProgress;
    };
    if (!WaitForFileSystem(undo, CString(), getProgress)) {
        pUndo->bStop.store(true);
        // What the file system does once it answers still shows.
        const int nSearch = m_run.GetSerial();
        AddLateCall(undo, [this, pUndo, items, nSearch] {
            if (nSearch == m_run.GetSerial())
                ShowRenamedBack(*pUndo, items);
            UpdateFoundCaption();
        }, int(batch.size()));
        UpdateFoundCaption();
        return;
    }
    ShowRenamedBack(*pUndo, items);
}

void CTarnwickDlg::ShowRenamedBack(const CUndoCall& undo, const std::vector<int>& items)
{
    CString strFailures;
    int nFailures = 0;
    int nUntried = 0;
    for (std::size_t i = undo.batch.size(); i-- > 0;) {
        const JOURNALENTRY& entry = undo.batch[i];
        const CUndoCall::CResult& result = undo.results[i];
        if (!result.bTried) {
            ++nUntried;
        } else if (result.bDone) {
            if (items[i] != -1)
                ShowRenamedRow(items[i], entry.strOldName);
        } else if (++nFailures <= nMaxListedFailures) {
            const CString strReason = GetRenameFailureReason(result.dwError);
            strFailures += "\n" + entry.strFolder + entry.strNewName + (strReason.IsEmpty() ? CString() : "\n    " + strReason);
        }
    }
    UpdateFoundCaption();
    const int nTotal = int(undo.batch.size());
    CString strMessage;
    if (nUntried > 0) {
        // Not marked undone, so that the next undo takes the rest.
        strMessage = "The undo was stopped: " + FormatCount(nTotal - nUntried - nFailures) + " of " + FormatCount(nTotal)
            + " files were renamed back. Undo again to rename back the rest.";
    } else if (nFailures > 0) {
        strMessage = FormatCount(nTotal - nFailures) + " of " + FormatCount(nTotal) + " files were renamed back. These were left as they are:\n";
        strMessage += strFailures;
        if (nFailures > nMaxListedFailures) {
            CString strMore;
            strMore.Format("\n\nand %d more.", nFailures - nMaxListedFailures);
            strMessage += strMore;
        }
    }
    // Until a restart the journal passes over the batch; after one it would offer it again.
    if (nUntried == 0 && !undo.bMarked)
        strMessage += CString(strMessage.IsEmpty() ? "" : "\n\n")
                      + "The list of renames made cannot be written to, so after a restart undo will offer these renames again:\n\n"
                      + m_pJournal->GetPath();
    if (!strMessage.IsEmpty())
        AfxMessageBox(strMessage, MB_OK);
}
