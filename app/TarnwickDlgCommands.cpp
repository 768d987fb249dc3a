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
#include "search/HeldListings.h"
#include "search/ListedKeys.h"
#include "search/RenameRules.h"
#include "search/ShortName.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// An undo's plan, made on a thread of its own: the journal's last batch read, and each of its
// renames looked at, newest first, for whether it can be renamed back now.
struct CTarnwickDlg::CUndoCall {
    void Run()
    {
        pJournal->With([this](CRenameJournal& journal) { bRead = journal.GetLastBatch(batch); });
        if (!bRead || batch.empty())
            return;
        // Newest first, so that a name freed by a later rename is there again for an earlier one.
        std::vector<PLANROW> rows;
        std::map<std::string, std::size_t> folderIndex;
        // A folder renamed back before the renames made inside it: those are looked at where
        // their folder is now, as by the time their turn comes it is back where they were made.
        std::unordered_map<std::string, std::string> moved; // the path when renamed, and now
        CString strLastFolder;
        CString strLastNow;
        // Only a rename that a batch's folder passes through moves one: the folders and each
        // folder they are in.
        std::unordered_set<std::string> batchFolders;
        for (const JOURNALENTRY& entry : batch) {
            const std::string_view path(entry.strFolder);
            if (batchFolders.contains(std::string(path)))
                continue;
            for (std::size_t nSlash = path.find('/'); nSlash != std::string_view::npos; nSlash = path.find('/', nSlash + 1))
                batchFolders.emplace(path.substr(0, nSlash + 1));
        }
        // The batch was made folder by folder, so it is looked at so, each folder opened once.
        CFolderInHand folder;
        // Most old names are free: the folder's listing tells so, and only names like one it
        // holds are looked up.
        std::optional<CListedKeys> listed;
        CString strListed;
        CHeldListings listings; // for the plan, which lists only folders not held
        for (std::size_t i = batch.size(); i-- > 0;) {
            const JOURNALENTRY& entry = batch[i];
            const std::string key(reinterpret_cast<const char*>(&entry.folderId), sizeof entry.folderId);
            const auto [it, bNew] = folderIndex.emplace(key, folderIds.size());
            if (bNew)
                folderIds.push_back(entry.folderId);
            JOURNALENTRY now = entry;
            // The entries before, of the same folder, moved nothing it is in: each is the path of
            // a name in it, longer than the folder's own.
            if (entry.strFolder == strLastFolder)
                now.strFolder = strLastNow;
            else {
                std::size_t nLongest = 0;
                // The longest path renamed that the folder is in, looked up by each of its folders.
                const std::string_view path(entry.strFolder);
                for (std::size_t nSlash = path.find('/'); nSlash != std::string_view::npos; nSlash = path.find('/', nSlash + 1))
                    if (const auto it = moved.find(std::string(path.substr(0, nSlash + 1))); it != moved.end() && nSlash + 1 > nLongest) {
                        nLongest = nSlash + 1;
                        now.strFolder = CString((it->second + std::string(path.substr(nLongest))).c_str());
                    }
                strLastFolder = entry.strFolder;
                strLastNow = now.strFolder;
            }
            if (std::string path = std::string(entry.strFolder) + std::string(entry.strOldName) + "/"; batchFolders.contains(path))
                moved.emplace(std::move(path), std::string(now.strFolder) + std::string(entry.strNewName) + "/");
            SetLastError(ERROR_SUCCESS);
            CString strReason;
            if (!listed || strListed != now.strFolder) {
                std::vector<CString> names;
                const BOOL bListed = ListFolderNames(now.strFolder, names);
                listed.emplace(bListed, names);
                strListed = now.strFolder;
                listings.Hold(now.strFolder, bListed, std::move(names));
            }
            if (!CanRenameBackInFolder(folder, now, *listed)) {
                const CString strWhy = GetRenameFailureReason(GetLastError());
                strReason = strWhy.IsEmpty() ? CString("It cannot be renamed back") : strWhy;
            }
            rows.push_back({entry.strFolder, DWORD_PTR(it->second), entry.strNewName, strReason.IsEmpty() ? entry.strOldName : CString(), strReason});
            entries.push_back(entry);
        }
        pPlan = std::make_unique<CRenamePlan>(CRenamePlan::FromProposals(std::move(rows), UINT(-1), listings.GetLister()));
    }

    std::shared_ptr<CSharedJournal> pJournal;
    BOOL bRead = FALSE;
    std::vector<JOURNALENTRY> batch;
    std::vector<JOURNALENTRY> entries; // per row of the plan
    std::vector<FILE_ID_INFO> folderIds;
    std::unique_ptr<CRenamePlan> pPlan;
};

void CTarnwickDlg::UndoLastRenames()
{
    const auto pUndo = std::make_shared<CUndoCall>();
    pUndo->pJournal = m_pJournal;
    const tarnwick::DetachedCall read([pUndo] { pUndo->Run(); });
    if (!WaitForFileSystem(read, " Reading the renames made (ESC or Stop gives up waiting) "))
        return;
    if (!pUndo->bRead) {
        AfxMessageBox("Nothing can be undone: the list of renames made cannot be read\n\n" + m_pJournal->GetPath(), MB_OK);
        return;
    }
    if (pUndo->batch.empty()) {
        AfxMessageBox("There are no renames to undo.", MB_OK);
        return;
    }

    // The undo is a plan: each file's name back, a reason beside those that cannot have it.
    std::vector<std::pair<FILE_ID_INFO, CString>> files;
    for (const JOURNALENTRY& entry : pUndo->entries)
        files.emplace_back(entry.folderId, entry.strNewName);
    const std::vector<int> items = m_rows.FindRows(files, m_list);
    CRenamePlanDlg dlg(*pUndo->pPlan, pUndo->folderIds, m_pJournal, this);
    dlg.m_bStepwise = m_dwProgressInterval == 0;
    dlg.m_undoEntries = pUndo->entries;
    dlg.DoModal();
    const auto ShowBack = [this, pUndo, items](const std::vector<int>& planRows) {
        std::vector<std::pair<int, CString>> rows;
        for (const int nRow : planRows)
            if (items[std::size_t(nRow)] != -1)
                rows.emplace_back(items[std::size_t(nRow)], pUndo->pPlan->GetRows()[std::size_t(nRow)].strNewName);
        ShowRenamedRows(rows);
    };
    std::vector<int> renamedRows;
    for (std::size_t nRow = 0; nRow < dlg.GetRenamed().size(); ++nRow)
        if (dlg.GetRenamed()[nRow])
            renamedRows.push_back(int(nRow));
    ShowBack(renamedRows);
    UpdateFoundCaption();
    if (dlg.GetLeftApply().IsStarted()) {
        const int nSearch = m_run.GetSerial();
        AddLateCall(dlg.GetLeftApply(), [this, nSearch, ShowBack, lateRenamed = dlg.GetLateRenamed()] {
            if (nSearch == m_run.GetSerial())
                ShowBack(lateRenamed());
            UpdateFoundCaption();
        }, 1);
        UpdateFoundCaption();
    }
}
