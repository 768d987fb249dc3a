#include "app/TarnwickDlg.h"

#include "resources/resource.h"
#include "search/LongNameSearch.h"

#include <cstring>
#include <functional>
#include <utility>

namespace {

// Appends one row per found file to the results list, with its folder's identity as the row's
// item data.
class CResultRows : public CFoundFileSink {
public:
    CResultRows(CListCtrl& list, std::vector<FILE_ID_INFO>& folderIds, std::function<BOOL(LPCTSTR)> progress)
        : m_list(list)
        , m_folderIds(folderIds)
        , m_progress(std::move(progress))
    {
    }

    void OnFoundFile(LPCTSTR lpszName, int nLength, LPCTSTR lpszFolder, const FILE_ID_INFO& folderId) override
    {
        // Rows of one listing come together, so one entry serves a run of them.
        if (m_folderIds.empty() || std::memcmp(&m_folderIds.back(), &folderId, sizeof folderId) != 0)
            m_folderIds.push_back(folderId);
        const int nItem = m_list.GetItemCount();
        m_list.InsertItem(LVIF_TEXT | LVIF_PARAM, nItem, lpszName, 0, 0, 0, LPARAM(m_folderIds.size() - 1));
        CString strLength;
        strLength.Format("%d", nLength);
        m_list.SetItemText(nItem, 1, strLength);
        m_list.SetItemText(nItem, 2, lpszFolder);
    }

    void OnUnreadableFolder(LPCTSTR) override { ++m_nUnreadable; }
    BOOL OnProgress(LPCTSTR lpszFolder) override { return m_progress(lpszFolder); }

    int m_nUnreadable = 0;

private:
    CListCtrl& m_list;
    std::vector<FILE_ID_INFO>& m_folderIds;
    std::function<BOOL(LPCTSTR)> m_progress;
};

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
    UpdateTitleAndDirectory(m_strFolder);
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
    CResultRows rows(m_list, m_folderIds, [this](LPCTSTR lpszIn) { return OnSearchProgress(lpszIn); });
    ShowSearching(TRUE);
    m_bRootUnreadable = !SearchFolderTree(lpszFolder, m_nLimit, rows, &m_bStopped);
    ShowSearching(FALSE);
    m_bSearched = TRUE;
    m_nUnreadable = rows.m_nUnreadable;
    m_nSearchLimit = m_nLimit;
    m_nOverLimit = m_list.GetItemCount();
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
    strCaption += ' ';
    SetDlgItemTextA(m_hWnd, IDC_FOUND_FILES, strCaption);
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

BOOL CTarnwickDlg::OnSearchProgress(LPCTSTR lpszFolder)
{
    // The first look comes an interval after the start: a search that ends sooner drops none
    // of the keys typed ahead of it, which then go where they were meant to.
    const DWORD dwNow = GetTickCount();
    if (dwNow - m_dwLastProgress < m_dwProgressInterval)
        return TRUE;
    m_dwLastProgress = dwNow;
    ShowSearchProgress(lpszFolder);
    return PumpSearchMessages();
}

void CTarnwickDlg::ShowSearchProgress(LPCTSTR lpszFolder)
{
    // The count comes first, as a deep folder's path runs past the caption's end.
    const CString strCaption = " Found so far: " + FormatCount(m_list.GetItemCount()) + " (ESC or Stop ends the search) - searching "
                             + CString(lpszFolder) + " ";
    SetDlgItemTextA(m_hWnd, IDC_FOUND_FILES, strCaption);
}

BOOL CTarnwickDlg::PumpSearchMessages()
{
    // Painting, moves and posted work go on; the person's keys and clicks are dropped, so that
    // nothing renames or searches under the walk, except those that stop it.
    BOOL bGoOn = TRUE;
    BOOL bClose = FALSE;
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(int(msg.wParam));
            return FALSE;
        }
        if (IsStopRequest(msg)) {
            bGoOn = FALSE;
            bClose = bClose || msg.message == WM_SYSCOMMAND;
        } else if ((msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) && (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST)
                   && msg.message != WM_SYSCOMMAND) {
            ::DispatchMessageA(&msg);
        }
    }
    // The close box ends the search, and then the window, as the person asked.
    if (bClose)
        ::PostMessageA(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return bGoOn;
}

BOOL CTarnwickDlg::IsStopRequest(const MSG& msg)
{
    if (msg.hwnd != m_hWnd && !::IsChild(m_hWnd, msg.hwnd))
        return FALSE;
    return (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
        || (msg.message == WM_LBUTTONDOWN && msg.hwnd == ::GetDlgItem(m_hWnd, IDC_GO))
        || (msg.message == WM_SYSCOMMAND && msg.wParam == SC_CLOSE);
}
