#include "app/TarnwickDlg.h"

#include "app/ListExport.h"
#include "platform/shell/commdlg.h"

#include <vector>

void CTarnwickDlg::ExportList()
{
    char szFile[MAX_PATH] = "long names.csv";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = "CSV files (*.csv)\0*.csv\0All files\0*\0";
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = "Export List";
    ofn.lpstrDefExt = "csv";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetSaveFileNameA(&ofn))
        return;

    std::vector<EXPORTROW> rows;
    rows.reserve(std::size_t(m_list.GetItemCount()));
    for (int nItem = 0; nItem < m_list.GetItemCount(); ++nItem)
        rows.push_back({m_list.GetItemText(nItem, 0), m_list.GetItemText(nItem, 2), CString()});
    if (!WriteExportFile(szFile, rows))
        AfxMessageBox(CString("Unable to write the list to\n\n") + szFile, MB_OK);
}
