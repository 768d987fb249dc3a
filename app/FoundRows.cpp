/*
 * Keeps a length and a folder index for each found row, plus a running count of rows over the
 * limit. Reset comes first, then AddFolder before the rows found in that folder, because AddRow
 * ties a row to the last folder added.
 */
#include "app/FoundRows.h"

#include <cstring>
#include <string>
#include <unordered_map>

void CFoundRows::Reset(UINT nLimit)
{
    m_nLimit = nLimit;
    m_nOverLimit = 0;
    m_rows.clear();
    m_folderIds.clear();
}

void CFoundRows::AddFolder(const FILE_ID_INFO& id)
{
    // Only the last folder is compared, so adding A, B, A stores three entries; FindRows therefore
    // matches on identity, not on index.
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

namespace {

// A file as the folder's identity and the name's bytes, one key for both.
std::string FileKey(const FILE_ID_INFO& folderId, const CString& strName)
{
    // The identity has a fixed size, so the name can follow it without a separator.
    std::string key(reinterpret_cast<const char*>(&folderId), sizeof folderId);
    key.append(strName, std::size_t(strName.GetLength()));
    return key;
}

} // namespace

std::vector<int> CFoundRows::FindRows(const std::vector<std::pair<FILE_ID_INFO, CString>>& files, const CListCtrl& list) const
{
    std::unordered_map<std::string, std::size_t> wanted;
    for (std::size_t i = 0; i < files.size(); ++i)
        wanted.emplace(FileKey(files[i].first, files[i].second), i);
    std::vector<int> found(files.size(), -1);
    for (int nItem = 0; nItem < GetCount(); ++nItem) {
        const DWORD_PTR nFolder = m_rows[std::size_t(nItem)].nFolder;
        if (nFolder >= m_folderIds.size())
            continue;
        const auto it = wanted.find(FileKey(m_folderIds[nFolder], list.GetItemText(nItem, 0)));
        if (it != wanted.end())
            found[it->second] = nItem;
    }
    return found;
}

void CFoundRows::SetLength(int nItem, UINT nLength)
{
    if (nItem < 0 || nItem >= GetCount())
        return;
    ROWRECORD& row = m_rows[std::size_t(nItem)];
    // Applies only the change in over-limit state: with a limit of 255, going from 260 to 200 adds
    // 0 - 1 and the count drops by one.
    m_nOverLimit += (nLength > m_nLimit ? 1 : 0) - (row.nLength > m_nLimit ? 1 : 0);
    row.nLength = nLength;
}
