#include "app/TarnwickDlg.h"

#include "platform/kernel/fullpath.h"
#include "search/LongNameSearch.h"

namespace {

// Appends one row per found file to the results list.
class CResultRows : public CFoundFileSink {
public:
    explicit CResultRows(CListCtrl& list)
        : m_list(list)
    {
    }

    void OnFoundFile(LPCTSTR lpszName, int nLength, LPCTSTR lpszFolder) override
    {
        const int nItem = m_list.GetItemCount();
        m_list.InsertItem(LVIF_TEXT, nItem, lpszName, 0, 0, 0, 0);
        CString strLength;
        strLength.Format("%d", nLength);
        m_list.SetItemText(nItem, 1, strLength);
        m_list.SetItemText(nItem, 2, lpszFolder);
    }

private:
    CListCtrl& m_list;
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
    // The folder is taken relative to the directory current now, before it becomes current.
    char szRoot[MAX_PATH];
    const DWORD nLength = m_strFolder.IsEmpty() ? 0 : GetFullPathNameA(m_strFolder, MAX_PATH, szRoot, nullptr);
    m_strSearchRoot = nLength > 0 && nLength < MAX_PATH ? CString(szRoot) : CString();
    UpdateTitleAndDirectory(m_strFolder);
    RunSearch();
}

void CTarnwickDlg::RunSearch()
{
    CWaitCursor wait;
    m_list.DeleteAllItems();
    SearchFolder(m_strSearchRoot);
    AutoSizeColumns();
}

void CTarnwickDlg::SearchFolder(LPCTSTR lpszFolder)
{
    CResultRows rows(m_list);
    SearchFolderTree(lpszFolder, m_nLimit, rows);
}
