#include "app/FoundRows.h"

#include <cstring>

void CFoundRows::Reset(UINT nLimit)
{
    m_nLimit = nLimit;
    m_nOverLimit = 0;
    m_rows.clear();
    m_folderIds.clear();
}

void CFoundRows::AddFolder(const FILE_ID_INFO& id)
{
    if (m_folderIds.empty() || std::memcmp(&m_folderIds.back(), &id, sizeof id) != 0)
        m_folderIds.push_back(id);
}

void CFoundRows::AddRow(UINT nLength)
{
    m_rows.push_back({nLength, m_folderIds.empty() ? DWORD_PTR(0) : DWORD_PTR(m_folderIds.size() - 1)});
    m_nOverLimit += nLength > m_nLimit ? 1 : 0;
}

UINT CFoundRows::GetLength(int nItem) const
{
    if (nItem < 0 || nItem >= GetCount())
        return 0;
    return m_rows[std::size_t(nItem)].nLength;
}

DWORD_PTR CFoundRows::GetFolder(int nItem) const
{
    if (nItem < 0 || nItem >= GetCount())
        return DWORD_PTR(-1);
    return m_rows[std::size_t(nItem)].nFolder;
}

int CFoundRows::FindRow(const FILE_ID_INFO& folderId, const CString& strName, const CListCtrl& list) const
{
    for (int nItem = 0; nItem < GetCount(); ++nItem) {
        const DWORD_PTR nFolder = m_rows[std::size_t(nItem)].nFolder;
        if (nFolder < m_folderIds.size() && std::memcmp(&m_folderIds[nFolder], &folderId, sizeof folderId) == 0
            && UINT(strName.GetLength()) == m_rows[std::size_t(nItem)].nLength && list.GetItemText(nItem, 0) == strName)
            return nItem;
    }
    return -1;
}

void CFoundRows::SetLength(int nItem, UINT nLength)
{
    if (nItem < 0 || nItem >= GetCount())
        return;
    ROWRECORD& row = m_rows[std::size_t(nItem)];
    m_nOverLimit += (nLength > m_nLimit ? 1 : 0) - (row.nLength > m_nLimit ? 1 : 0);
    row.nLength = nLength;
}
