#include "app/TarnwickDlg.h"

#include "app/WorkPump.h"
#include "resources/resource.h"
#include "search/LongNameSearch.h"

namespace {

// How long the window waits for the walk before it takes what was found and looks at its input.
constexpr DWORD dwWaitForWalk = 10;

} // namespace

void CTarnwickDlg::OnGo()
{
    // A limit the read refuses has had its message; searching with the old one would surprise.
    if (!UpdateData(TRUE))
        return;
    KeepChoiceFields();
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
    const DESTPROFILE& profile = m_choice.GetProfile();
    m_rows.Reset(m_nLimit, &profile);
    ShowProblemColumn(m_rows.GetProfile() != nullptr);
    // The rows are added with drawing held, and shown with their columns sized whenever the
    // window looks at the search, and at its end.
    m_list.SetRedraw(FALSE);
    SearchFolder(m_strFolder);
    // The first row is where the keyboard starts: F2 or RETURN on the list renames it at once.
    if (m_list.GetItemCount() > 0) {
        m_list.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        m_list.SetSelectionMark(0);
    }
    AutoSizeColumns();
    m_list.SetRedraw(TRUE);
    UpdateFoundCaption();
}

void CTarnwickDlg::SearchFolder(LPCTSTR lpszFolder)
{
    ShowSearching(TRUE);
    const BOOL bStepwise = m_dwProgressInterval == 0;
    m_run.Start(lpszFolder, m_nLimit, bStepwise, m_rows.GetProfile(), m_choice.HasPathLimit() ? LPCTSTR(m_choice.GetInto()) : "");
    CBackgroundSearch& walk = m_run.Walk();
    CFoundBatch found;
    for (;;) {
        walk.Wait(dwWaitForWalk);
        const BOOL bFinished = walk.IsFinished();
        const BOOL bAtLook = bStepwise && walk.IsAtLook();
        walk.TakeFound(found);
        AddFoundRows(found);
        m_run.AddUnreadable(found);
        found.Clear();
        if (bFinished) {
            m_run.Finished();
            break;
        }
        if (!m_run.IsTimeToLook(bAtLook, m_dwProgressInterval))
            continue;
        // The window paints only while it looks: the rows found so far are shown then, their
        // columns sized to them, so that the count in the caption is the rows the list shows.
        AutoSizeColumns();
        m_list.SetRedraw(TRUE);
        SetDlgItemTextA(m_hWnd, IDC_FOUND_FILES, CSearchRun::GetProgressCaption(m_list.GetItemCount(), walk.GetFolder()));
        const BOOL bGoOn = PumpWhileWorking(m_hWnd, IDC_GO);
        m_list.SetRedraw(FALSE);
        if (!bGoOn) {
            m_run.Stopped();
            break;
        }
        if (bAtLook)
            walk.Continue();
    }
    ShowSearching(FALSE);
}

void CTarnwickDlg::AddFoundRows(const CFoundBatch& found)
{
    if (!found.problems.empty()) {
        AddProblemRows(found);
        return;
    }
    int nBatchFolder = -1;
    for (const CFoundBatch::CFile& file : found.files) {
        // Rows of one folder come in runs, so one identity serves a run of them.
        if (file.nFolder != nBatchFolder) {
            nBatchFolder = file.nFolder;
            m_rows.AddFolder(found.folders[std::size_t(nBatchFolder)].id);
        }
        const int nItem = m_list.GetItemCount();
        m_rows.AddRow(UINT(file.nLength));
        m_list.InsertItem(LVIF_TEXT, nItem, found.Text(file.nName), 0, 0, 0, 0);
        CString strLength;
        strLength.Format("%d", file.nLength);
        m_list.SetItemText(nItem, rcLength, strLength);
        m_list.SetItemText(nItem, rcFolder, found.Text(found.folders[std::size_t(file.nFolder)].nPath));
    }
}

void CTarnwickDlg::UpdateFoundCaption()
{
    CString strCaption = m_rows.GetProfile() == nullptr
        ? m_run.GetCaption(m_list.GetItemCount(), m_rows.GetOverLimitCount())
        : m_run.GetProblemCaption(m_list.GetItemCount(), m_rows.GetProblemFileCount(), m_rows.GetProblemFolderCount(),
                                  m_rows.GetOverLimitCount());
    // A rename given up on may still be made; the row shows it then.
    const int nWaiting = m_late.GetWaitingRenames();
    if (nWaiting > 0) {
        CString strWaiting;
        strWaiting.Format(nWaiting == 1 ? "(%d rename still waits for the file system) " : "(%d renames still wait for the file system) ",
                          nWaiting);
        strCaption = (strCaption.IsEmpty() ? CString(" ") : strCaption) + strWaiting;
    }
    if (!strCaption.IsEmpty())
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
    if (bSearching) {
        GetDlgItemTextA(m_hWnd, IDC_GO, m_strGoText.GetBuffer(64), 64);
        m_strGoText.ReleaseBuffer(-1);
        SetDlgItemTextA(m_hWnd, IDC_GO, "Stop");
    } else {
        SetDlgItemTextA(m_hWnd, IDC_GO, m_strGoText);
    }
}
