/*
 * Collects each row's name and folder in list order, leaves the third field empty, and passes them
 * to SaveListAs.
 */
#include "app/TarnwickDlg.h"

#include "app/ListExport.h"

#include <vector>

void CTarnwickDlg::ExportList()
{
    std::vector<EXPORTROW> rows;
    rows.reserve(std::size_t(m_list.GetItemCount()));
    for (int nItem = 0; nItem < m_list.GetItemCount(); ++nItem)
        rows.push_back({m_list.GetItemText(nItem, 0), m_list.GetItemText(nItem, 2), CString()});
    SaveListAs(m_hWnd, rows);
}
