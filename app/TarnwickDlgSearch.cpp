#include "app/TarnwickDlg.h"

#include "app/WorkPump.h"
#include "resources/resource.h"
#include "search/LongNameSearch.h"

#include <cstring>

namespace {

// How long the window waits for the walk before it takes what was found and looks at its input.
constexpr DWORD dwWaitForWalk = 10;
// A walk that waits this long on one folder gets the window's look at once, so that ESC and
// Stop are read while a slow or dead folder holds it.
constexpr DWORD dwLongWait = 100;
// How long a stopped walk is given to end before it is left to end by itself.
constexpr DWORD dwStopGrace = 50;

} // namespace

void CTarnwickDlg::OnGo()
{
    // A limit the read refuses has had its message; searching with the old one would surprise.
    if (!UpdateData(TRUE))
        return;
    if (m_nLimit == 0) {
        AfxMessageBox("Please specify a non-zero limit to the file length.", MB_OK);
        return;
    }

    CWaitCursor wait;
    // A relative folder is taken against the directory current now, before it becomes current,
    // and the field then shows the folder searched, so that the next GO! searches it again.
    const CString strRoot = GetSearchRoot(m_strFolder);
    if (strRoot != m_strFolder) {
        m_strFolder = strRoot;
        SetDlgItemTextA(m_hWnd, IDC_FOLDER, m_strFolder);
    }
    // The folder becomes the current directory on the search's own thread, as a folder that
    // does not answer would hold the window there too.
    ShowFolderInTitle(m_strFolder);
    RunSearch();
}

void CTarnwickDlg::RunSearch()
{
    CWaitCursor wait;
    m_list.DeleteAllItems();
    m_folderIds.clear();
    // The rows are shown once, when they are all in and their columns sized.
    m_list.SetRedraw(FALSE);
    SearchFolder(m_strFolder);
    AutoSizeColumns();
    m_list.SetRedraw(TRUE);
    UpdateFoundCaption();
}

void CTarnwickDlg::SearchFolder(LPCTSTR lpszFolder)
{
    ShowSearching(TRUE);
    m_strNoAnswer.Empty();
    m_nUnreadable = 0;
    const BOOL bStepwise = m_dwProgressInterval == 0;
    m_search.Start(lpszFolder, m_nLimit, bStepwise);
    CFoundBatch found;
    for (;;) {
        m_search.Wait(dwWaitForWalk);
        const BOOL bFinished = m_search.IsFinished();
        const BOOL bAtLook = bStepwise && m_search.IsAtLook();
        m_search.TakeFound(found);
        AddFoundRows(found);
        m_nUnreadable += found.nUnreadable;
        found.Clear();
        if (bFinished)
            break;
        if (!IsTimeToLook(bAtLook))
            continue;
        ShowSearchProgress(m_search.GetFolder());
        if (!PumpWhileWorking(m_hWnd, IDC_GO)) {
            m_bStopped = TRUE;
            break;
        }
        if (bAtLook)
            m_search.Continue();
    }
    m_bRootUnreadable = !m_bStopped && !m_search.IsRootListed();
    if (m_bStopped) {
        // The rows found so far stay; a walk that cannot end now is left to end by itself.
        CString strFolder = m_search.GetFolder();
        if (!m_search.Stop(dwStopGrace)) {
            // Named as a person would type it, without the separator the walk adds.
            if (strFolder.GetLength() > 1 && strFolder.GetAt(strFolder.GetLength() - 1) == '/')
                strFolder = CString(strFolder, strFolder.GetLength() - 1);
            m_strNoAnswer = strFolder;
        }
    } else {
        m_search.Stop(0);
    }
    ShowSearching(FALSE);
    m_bSearched = TRUE;
    m_nSearchLimit = m_nLimit;
    m_nOverLimit = m_list.GetItemCount();
}

void CTarnwickDlg::AddFoundRows(const CFoundBatch& found)
{
    int nBatchFolder = -1;
    for (const CFoundBatch::CFile& file : found.files) {
        // Rows of one listing come together, so one identity serves a run of them.
        if (file.nFolder != nBatchFolder) {
            nBatchFolder = file.nFolder;
            const FILE_ID_INFO& id = found.folders[std::size_t(nBatchFolder)].id;
            if (m_folderIds.empty() || std::memcmp(&m_folderIds.back(), &id, sizeof id) != 0)
                m_folderIds.push_back(id);
        }
        const int nItem = m_list.GetItemCount();
        m_list.InsertItem(LVIF_TEXT | LVIF_PARAM, nItem, found.Text(file.nName), 0, 0, 0, LPARAM(m_folderIds.size() - 1));
        CString strLength;
        strLength.Format("%d", file.nLength);
        m_list.SetItemText(nItem, 1, strLength);
        m_list.SetItemText(nItem, 2, found.Text(found.folders[std::size_t(file.nFolder)].nPath));
    }
}

BOOL CTarnwickDlg::IsTimeToLook(BOOL bAtLook)
{
    DWORD dwWaiting = 0;
    m_search.GetFolder(&dwWaiting);
    if (bAtLook || dwWaiting >= dwLongWait)
        return TRUE;
    // The first look comes an interval after the start: a search that ends sooner drops none
    // of the keys typed ahead of it, which then go where they were meant to.
    if (m_dwProgressInterval == 0)
        return FALSE;
    const DWORD dwNow = GetTickCount();
    if (dwNow - m_dwLastProgress < m_dwProgressInterval)
        return FALSE;
    m_dwLastProgress = dwNow;
    return TRUE;
}

namespace {

// A count with its thousands grouped: 1,204.
CString FormatCount(int nCount)
{
    CString strDigits;
    strDigits.Format("%d", nCount);
    CString strGrouped;
    for (int i = 0; i < strDigits.GetLength(); ++i) {
        if (i > 0 && (strDigits.GetLength() - i) % 3 == 0)
            strGrouped += ',';
        strGrouped += strDigits.GetAt(i);
    }
    return strGrouped;
}

} // namespace

void CTarnwickDlg::UpdateFoundCaption()
{
    if (!m_bSearched)
        return;
    CString strCaption = " Found files: ";
    if (m_bRootUnreadable)
        strCaption += "the folder could not be read";
    else if (m_list.GetItemCount() == 0)
        strCaption += "none";
    else
        strCaption += FormatCount(m_list.GetItemCount()) + " (" + FormatCount(m_nOverLimit) + " still over the limit)";
    if (m_nUnreadable > 0)
        strCaption += " (" + FormatCount(m_nUnreadable) + (m_nUnreadable == 1 ? " folder" : " folders") + " could not be read)";
    if (m_bStopped)
        strCaption += " - the search was stopped";
    if (!m_strNoAnswer.IsEmpty())
        strCaption += "; " + m_strNoAnswer + " did not answer";
    strCaption += ' ';
    SetDlgItemTextA(m_hWnd, IDC_FOUND_FILES, strCaption);
}

void CTarnwickDlg::ShowFolderInTitle(const CString& strFolder)
{
    CString strTitle;
    strTitle.LoadString(IDS_TITLE);
    strTitle += " - ";
    strTitle += strFolder;
    SetWindowText(strTitle);
}

void CTarnwickDlg::ShowSearching(BOOL bSearching)
{
    m_dwLastProgress = GetTickCount();
    if (bSearching) {
        m_bStopped = FALSE;
        GetDlgItemTextA(m_hWnd, IDC_GO, m_strGoText.GetBuffer(64), 64);
        m_strGoText.ReleaseBuffer(-1);
        SetDlgItemTextA(m_hWnd, IDC_GO, "Stop");
    } else {
        SetDlgItemTextA(m_hWnd, IDC_GO, m_strGoText);
    }
}

void CTarnwickDlg::ShowSearchProgress(LPCTSTR lpszFolder)
{
    // The count comes first, as a deep folder's path runs past the caption's end.
    const CString strCaption = " Found so far: " + FormatCount(m_list.GetItemCount()) + " (ESC or Stop ends the search) - searching "
                             + CString(lpszFolder) + " ";
    SetDlgItemTextA(m_hWnd, IDC_FOUND_FILES, strCaption);
}

